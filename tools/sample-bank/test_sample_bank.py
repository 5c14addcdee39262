"""Tests of the bank script: the cues it finds, the line widths it measures and its --check.

Run: python3 -m unittest discover -s tools/sample-bank
"""
import contextlib
import importlib.util
import io
import pathlib
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))
import answer_cues  # noqa: E402


def load_script():
    spec = importlib.util.spec_from_file_location("make_sample_bank", HERE.parent / "make-sample-bank.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def question(text, *answers, correct=0):
    return ([text], [(answer, k == correct) for k, answer in enumerate(answers)])


class NumberQuestions(unittest.TestCase):
    def test_values_as_answers_write_them(self):
        cases = [
            (["54", "48", "56"], [(54,), (48,), (56,)]),
            (["x = 1", "x = 8", "x = –8"], [(1,), (8,), (-8,)]),
            (["3 000 км/с", "30 000 км/с", "300 000 км/с"], [(3000,), (30000,), (300000,)]),
            (["6 Ом", "24 Ом", "12,5 Ом"], [(6,), (24,), (12.5,)]),
            (["О 9:15", "О 9:05", "О 10:45"], [(555,), (545,), (645,)]),
            (["1/11", "1/6", "7/36"], [(1 / 11,), (1 / 6,), (7 / 36,)]),
            (["1921–1923", "1932–1933", "1946–1947"], [(1921, 1923), (1932, 1933), (1946, 1947)]),
        ]
        for answers, values in cases:
            with self.subTest(answers=answers):
                self.assertEqual(answer_cues.numeric_values(answers), values)

    def test_answers_that_are_no_number_question(self):
        cases = [
            ["Київ", "Львів", "Харків"],
            ["CnH2n+2", "CnH2n", "CnH2n–2"],        # digits inside a formula
            ["cos 2x", "2cos 2x", "–2cos 2x"],       # different text around the numbers
            ["10 см", "1 м", "100 см"],              # different units
            ["24 серпня 1991 року", "16 липня 1990 року", "1 грудня 1991 року"],
            ["5", "5", "7"],                         # two equal values have no order
            ["IV Універсал", "III Універсал", "II Універсал"],
        ]
        for answers in cases:
            with self.subTest(answers=answers):
                self.assertIsNone(answer_cues.numeric_values(answers))

    def test_rank_of_the_correct_value(self):
        self.assertEqual(answer_cues.correct_rank(question("?", "7", "5", "10", correct=0)), 1)
        self.assertEqual(answer_cues.correct_rank(question("?", "10 °C", "100 °C", "0 °C", correct=2)), 0)
        self.assertEqual(answer_cues.correct_rank(question("?", "x = 1", "x = 8", "x = –8", correct=1)), 2)
        self.assertIsNone(answer_cues.correct_rank(question("?", "Тире", "Кома", "Двокрапка")))


class AnswerLength(unittest.TestCase):
    def test_much_the_longest(self):
        cases = [
            (("Валер’ян Підмогильний", "Микола Хвильовий", "Микола Куліш"), True),
            (("Мітохондрія", "Рибосома", "Лізосома"), True),
            (("Вуглекислий газ", "Кисень", "Азот"), True),
            (("Меркурій", "Венера", "Марс"), False),        # longest, but by two letters
            (("Гібралтарська", "Берингова", "Магелланова"), False),
            (("Кисень", "Вуглекислий газ", "Азот"), False),  # a wrong answer is the long one
        ]
        for answers, expected in cases:
            with self.subTest(answers=answers):
                self.assertEqual(answer_cues.is_much_the_longest(question("?", *answers)), expected)


class RepeatedWords(unittest.TestCase):
    def test_only_the_correct_answer_repeats_a_word_of_the_question(self):
        q = question("Який газ рослини поглинають?", "Вуглекислий газ", "Кисень", "Азот")
        self.assertEqual(answer_cues.echoed_words(q), ["газ"])
        q = question("Яка протока відокремлює Європу від Африки?", "Гібралтарська протока", "Босфор", "Ла-Манш")
        self.assertEqual(answer_cues.echoed_words(q), ["прото"])

    def test_a_word_that_a_wrong_answer_repeats_too_is_no_cue(self):
        q = question("Чим спричинена зміна дня і ночі на Землі?", "Обертанням Землі навколо осі",
                     "Рухом Землі навколо Сонця", "Рухом Місяця навколо Землі")
        self.assertEqual(answer_cues.echoed_words(q), [])
        q = question("Як називається основний закон держави?", "Конституція", "Декларація", "Регламент")
        self.assertEqual(answer_cues.echoed_words(q), [])


class LevelSpread(unittest.TestCase):
    def test_a_pattern_above_a_fair_share_is_reported(self):
        # Six number questions with the middle value correct three times: above two.
        level = [question("?", "1", "2", "3", correct=k % 3) for k in range(3)]
        level += [question("?", "1", "2", "3", correct=1) for _ in range(3)]
        summary, problems = answer_cues.level_cues(level)
        self.assertIn("low/middle/high: 1/4/1", summary)
        self.assertIn("the correct answer is the second answer in 4 of 6 questions, above a fair share of 2",
                      problems)
        self.assertIn("the correct answer is the middle value in 4 of 6 number questions, above a fair share of 2",
                      problems)

    def test_an_even_spread_passes(self):
        level = [question("?", "1", "2", "3", correct=k % 3) for k in range(6)]
        level += [question("?", "Тире", "Кома", "Крапка", correct=k % 3) for k in range(3)]
        summary, problems = answer_cues.level_cues(level)
        self.assertEqual(problems, [])
        self.assertIn("correct answer at 1/2/3: 3/3/3", summary)


class LineWidth(unittest.TestCase):
    """Lines are measured in the window's fonts: a line of wide letters can be too wide for the
    box although it is short enough in characters."""

    def parse(self, text):
        script = load_script()
        with tempfile.TemporaryDirectory() as temp:
            path = pathlib.Path(temp) / "level.txt"
            path.write_text(text, encoding="utf-8")
            return script.parse_source(path)

    @unittest.skipUnless(load_script().FONTS, "needs Liberation Sans or DejaVu Sans")
    def test_wide_letters_do_not_fit_where_plain_text_of_the_same_length_does(self):
        wide_answer, plain_answer = "Ш" * 38, "Яка частина мови означає ознаку предмета"[:38]
        wide_line = "ЖШЩЮ" * 11
        self.assertEqual(len(self.parse(f"Питання?\n+ {plain_answer}\n- б\n- в\n")), 1)
        cases = [
            (f"Питання?\n+ {wide_answer}\n- б\n- в\n", "answer"),
            (f"{wide_line}\n+ а\n- б\n- в\n", "question line"),
        ]
        for text, what in cases:
            with self.subTest(what=what):
                with self.assertRaisesRegex(Exception, f"{what} \\d+ pixels wide, room for"):
                    self.parse(text)


class CheckCommand(unittest.TestCase):
    """--check names both cues of a source and fails; it writes no file."""

    def test_check_reports_the_cues_of_a_source(self):
        script = load_script()
        with tempfile.TemporaryDirectory() as temp:
            root = pathlib.Path(temp)
            (root / "sources").mkdir()
            middle = "Обчисліть: 2 + 2.\n- 3\n+ 4\n- 5\n"
            longest = "Хто автор роману «Місто»?\n- Микола Куліш\n- Микола Хвильовий\n+ Валер’ян Підмогильний\n"
            plain = "Яке слово є іменником?\n+ книжка\n- бігати\n- зелений\n"
            body = "\n".join([middle, middle, longest] + [plain] * 18)
            for source, _, _ in script.LEVELS:
                (root / "sources" / f"{source}.txt").write_text(body, encoding="utf-8")
            script.SOURCES, script.BANKS = root / "sources", root / "banks"
            script.ROOT = root
            err = io.StringIO()
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
                code = script.main(["make-sample-bank.py", "--check"])
            self.assertEqual(code, 1)
            self.assertIn("nuz.txt #2: the correct answer is much the longest of the three", err.getvalue())
            self.assertIn("the correct answer is the middle value in 2 of 2 number questions", err.getvalue())
            self.assertIn("the correct answer is the first answer in 18 of 21 questions", err.getvalue())
            self.assertFalse((root / "banks").exists())

    def test_the_shipped_sources_pass_and_match_the_banks(self):
        script = load_script()
        with contextlib.redirect_stdout(io.StringIO()) as out, contextlib.redirect_stderr(io.StringIO()) as err:
            code = script.main(["make-sample-bank.py", "--check"])
        self.assertEqual(code, 0, err.getvalue())
        self.assertEqual(out.getvalue().count("correct answer at 1/2/3: 7/7/7"), 4)


if __name__ == "__main__":
    unittest.main()
