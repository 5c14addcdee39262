// Aiken files as teachers bring them from Moodle: an export of a question bank, where many
// questions have four options, and a file typed by hand for Moodle's importer, with no blank after
// the option marks. Both are real files under fixtures/.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "banks/Aiken.h"
#include "core/ProgIni.h"

using namespace banktest;

namespace {

// Fixtures are read from the source tree, found through the ROTANIK_SOURCE_DIR macro.
std::string Fixture(const std::string& name)
{
    return ReadBytes(std::string(ROTANIK_SOURCE_DIR) + "/tests/bank/fixtures/" + name);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes at at + 1, so overlapping matches are counted too.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The questions of moodle-export.txt that fit a question file, and the faulty ones with the line
// that shows the fault.
const char* const SoundQuestions[] = {
    "Яке місто є столицею України?\r\n\r\n\r\nКиїв\r\n1\r\nХарків\r\n0\r\nЛьвів\r\n0\r\n",
    "Хто написав поему «Кавказ»?\r\n\r\n\r\nІван Франко\r\n0\r\nТарас Шевченко\r\n1\r\nЛеся Українка\r\n0\r\n",
    "У якому слові апостроф поставлено правильно?\r\n\r\n\r\nп'ять\r\n1\r\nсв'ято\r\n0\r\nтьм'яний\r\n0\r\n",
    "Як перекладається англійське слово \"library\"?\r\n\r\n\r\nбібліотека\r\n1\r\nкнигарня\r\n0\r\n"
    "лабораторія\r\n0\r\n",
};
// Each pair gives the line of moodle-export.txt where a fault appears and the message expected
// after "рядок N: ".
const std::pair<int, const char*> FaultyQuestions[] = {
    {11, "зайвий варіант «D»"},
    {20, "символ «²» (U+00B2) не можна записати у Windows-1251"},
    {30, "зайвий варіант «D»"},
    {43, "зайвий варіант «D»"},
};

}  // namespace

TEST(BankMoodleFiles, OptionMarksWithoutABlankAreOptions)
{
    // Accepted marks are a capital Latin letter followed by ")" or ".", with or without a
    // following blank and after leading whitespace.
    for (const char* line : {"A)Correct", "B.Incorrect", "C)", "A. text", "  B)\tx"})
        EXPECT_TRUE(banks::IsAikenMarkup(line)) << line;
    // Lower-case letters, two letters, a hyphen and a Cyrillic letter are not marks.
    for (const char* line : {"a)lower case", "AB) two letters", "A-b", "Б)кирилиця"})
        EXPECT_FALSE(banks::IsAikenMarkup(line)) << line;

    // The input uses LF line ends; "C)" with nothing after it still counts as an option.
    const banks::TAikenParse parsed = banks::ParseAiken("Q\nA)Correct\nB.  two blanks\nC)\nANSWER: A\n");
    // If parsing fails, the first problem's message explains why.
    ASSERT_EQ(parsed.Questions.size(), 1u) << (parsed.Problems.empty() ? "" : parsed.Problems[0].Message);
    const auto& answers = parsed.Questions[0].Answers;
    EXPECT_EQ(answers[0].Text, "Correct");
    EXPECT_EQ(answers[1].Text, " two blanks") << "one blank belongs to the mark, the rest to the text";
    // A mark with nothing after it gives an empty option text, not a missing option.
    EXPECT_EQ(answers[2].Text, "");
}

// Written by hand for Moodle: UTF-8 with a byte-order mark, CR LF, "A)Париж", "B.Вуглекислий газ".
TEST(BankMoodleFiles, HandWrittenFileWithoutBlanksAfterTheMarksIsImportedWhole)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", Fixture("moodle-handwritten.txt"));
    // Runs the import command into the Nuz folder, which holds lvEasy files.
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    ASSERT_EQ(run.Status, bank::ExitOk) << run.Err;
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 0)), Cp("Столиця Франції —\r\n\r\n\r\nПариж\r\n1\r\nЛіон\r\n0\r\nМарсель\r\n0\r\n"));
    // The question takes three lines in the file: a one-line question gets two blank lines after
    // it, and this two-line question gets one.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 1)), Cp("Який газ рослини поглинають\r\nпід час фотосинтезу?\r\n\r\n"
                                                    "Кисень\r\n0\r\nВуглекислий газ\r\n1\r\nАзот\r\n0\r\n"));
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 2)), Cp("Скільки сторін має шестикутник?\r\n\r\n\r\n5\r\n0\r\n6\r\n1\r\n8\r\n0\r\n"));
    // Three questions were written, so the counter ends at 3.
    EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", "Number1", -1), 3);
}

// A Moodle export with some four-option questions (and one that Windows-1251 cannot hold).
TEST(BankMoodleFiles, ExportWithFourOptionQuestionsIsRefusedWholeByDefault)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "bank.txt", Fixture("moodle-export.txt"));
    const TRun run = folder.Run({"import", "Ser", folder.Path() + "bank.txt"});
    // The default import refuses the whole file if any question is faulty.
    EXPECT_EQ(run.Status, bank::ExitFindings);
    for (const auto& [line, says] : FaultyQuestions)
        EXPECT_TRUE(Has(run.Err, "bank.txt: рядок " + std::to_string(line) + ": " + says)) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Нічого не записано")) << run.Err;
    EXPECT_TRUE(Has(run.Err, "--skip-invalid")) << "the way out is named:\n" << run.Err;
    // Nothing is written: the level folder stays empty and prog.ini is not even created.
    EXPECT_TRUE(fs::is_empty(folder.Path() + "Ser"));
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}

TEST(BankMoodleFiles, SkipInvalidSavesTheSoundQuestionsAndListsTheOthers)
{
    TBankFolder folder;
    folder.FillAll();  // counters at 21: the new questions follow the bank
    WriteBytes(folder.Path() + "bank.txt", Fixture("moodle-export.txt"));
    const TRun run = folder.Run({"import", "Ser", folder.Path() + "bank.txt", "--skip-invalid"});
    // A partial import has its own exit status, distinct from both full success and refusal, as
    // the next two checks ensure.
    EXPECT_EQ(run.Status, bank::ExitSkipped) << run.Err;
    EXPECT_NE(bank::ExitSkipped, bank::ExitOk);
    EXPECT_NE(bank::ExitSkipped, bank::ExitFindings);

    // The four sound questions land at 21 to 24 in file order, and the counter moves to 25.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadBytes(folder.File(lvMedium, 21 + i)), Cp(SoundQuestions[i])) << "ser" << 21 + i << ".tx";
    EXPECT_FALSE(fs::exists(folder.File(lvMedium, 25)));
    EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", "Number2", -1), 25);

    for (const auto& [line, says] : FaultyQuestions)
        EXPECT_TRUE(Has(run.Err, "bank.txt: рядок " + std::to_string(line) + ": " + says)) << run.Err;
    // Exactly one line is reported for each faulty question, four in all.
    EXPECT_EQ(CountOf(run.Err, ": рядок "), 4u) << run.Err;
    EXPECT_TRUE(Has(run.Out, "Записано питань: 4")) << run.Out;
    EXPECT_TRUE(Has(run.Out, "Пропущено питань з помилками: 4")) << run.Out;
}

TEST(BankMoodleFiles, SkipInvalidWithNothingSoundWritesNothing)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "bank.txt", "Q\nA) a\nB) b\nC) c\nD) d\nANSWER: A\n");
    const TRun run = folder.Run({"import", "Ser", folder.Path() + "bank.txt", "--skip-invalid"});
    EXPECT_EQ(run.Status, bank::ExitFindings);
    EXPECT_TRUE(Has(run.Err, "рядок 5: зайвий варіант «D»")) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Нічого не записано")) << run.Err;
    EXPECT_TRUE(fs::is_empty(folder.Path() + "Ser"));
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}

// Skipping bad questions does not loosen the rule about existing files: still nothing is written.
TEST(BankMoodleFiles, SkipInvalidStillRefusesToReplaceExistingFiles)
{
    TBankFolder folder;
    folder.FillAll();
    // A counter of 19 means the new questions would go to 19 and 20, which FillAll already used,
    // so the whole import is refused and the advice names 21, one past the highest file.
    folder.WriteIni("[NUMBERS]\r\nNumber2=19\r\n");
    WriteBytes(folder.Path() + "bank.txt", Fixture("moodle-export.txt"));
    const TRun run = folder.Run({"import", "Ser", folder.Path() + "bank.txt", "--skip-invalid"});
    EXPECT_EQ(run.Status, bank::ExitFindings);
    EXPECT_TRUE(Has(run.Err, "ser19.tx, ser20.tx")) << run.Err;
    EXPECT_TRUE(Has(run.Err, "порада: Number2=21")) << run.Err;
    // File 19 keeps the contents FillAll gave it.
    EXPECT_EQ(ReadBytes(folder.File(lvMedium, 19)), QuestionText(19, 19 % 3 + 1));
    EXPECT_FALSE(fs::exists(folder.File(lvMedium, 21)));
}
