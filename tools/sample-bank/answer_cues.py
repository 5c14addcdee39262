"""Finds the cues by which a student can guess a sample question's answer without knowing it.

A question is (question_lines, [(answer, is_correct)] * 3). Two kinds of cue are judged:
  - per question: the correct answer is much the longest of the three, or it repeats a word
    of the question that no wrong answer repeats;
  - per level: a pattern holds more often than a fair share of the questions, that is more
    than a third rounded up: the correct answer at one place (first, second, third), the
    correct answer as the low, middle or high value of a number question, or the correct
    answer as the strictly longest of the three.
"""
import math
import re

# A number as answers write it: an optional minus (hyphen or en dash) right before the digits,
# groups of three digits after a blank, a decimal comma, minutes after a colon ("9:15") or a
# denominator after a slash ("1/6"). Digits inside a word ("H2O", "CnH2n") are no number.
NUMBER = re.compile(r"(?<!\w)([-\u2013]?)(\d+(?: \d{3})*)(?:,(\d+))?(?::(\d{2}))?(?:/(\d+))?(?!\d)")

# The correct answer is much the longest when it is longer than every wrong answer by both.
MUCH_LONGER_CHARS = 3
MUCH_LONGER_RATIO = 1.25

# Words of the question that a correct answer may repeat without giving itself away.
WORD = re.compile(r"[^\W\d_]+(?:['\u2019-][^\W\d_]+)*")
MIN_WORD = 3
STEM = 5  # Ukrainian words change their endings: compare at most this many first letters

RANKS = ("low", "middle", "high")
PLACES = ("first", "second", "third")


def _number_value(match):
    sign, whole, fraction, minutes, denominator = match.groups()
    value = float(whole.replace(" ", "") + ("." + fraction if fraction else ""))
    if minutes:
        value = value * 60 + int(minutes)
    if denominator:
        value = value / int(denominator) if int(denominator) else math.inf
    return -value if sign else value


def numeric_values(answers):
    """The numbers of a number question, one tuple per answer, or None when the answers are
    not the same text around different numbers ("24 кв. см", "x = –8", "1932–1933")."""
    templates, values = set(), []
    for answer in answers:
        matches = list(NUMBER.finditer(answer))
        if not matches:
            return None
        templates.add(NUMBER.sub("#", answer))
        values.append(tuple(_number_value(m) for m in matches))
    if len(templates) != 1 or len(set(values)) != len(values):
        return None
    return values


def correct_rank(question):
    """0, 1 or 2 when the correct answer of a number question is its low, middle or high value;
    None for any other question."""
    _, answers = question
    values = numeric_values([text for text, _ in answers])
    if values is None:
        return None
    correct = values[[ok for _, ok in answers].index(True)]
    return sorted(values).index(correct)


def _lengths(question):
    _, answers = question
    correct = next(len(text) for text, ok in answers if ok)
    wrong = [len(text) for text, ok in answers if not ok]
    return correct, wrong


def is_much_the_longest(question):
    correct, wrong = _lengths(question)
    return all(correct >= w + MUCH_LONGER_CHARS and correct >= w * MUCH_LONGER_RATIO for w in wrong)


def is_strictly_longest(question):
    correct, wrong = _lengths(question)
    return correct > max(wrong)


def _stems(text):
    return {w[:STEM] for w in WORD.findall(text.lower()) if len(w) >= MIN_WORD}


def echoed_words(question):
    """Stems of question words that the correct answer repeats and no wrong answer does."""
    text, answers = question
    asked = set().union(*(_stems(line) for line in text))
    correct = next(_stems(a) for a, ok in answers if ok)
    in_wrong = set().union(*(_stems(a) for a, ok in answers if not ok))
    return sorted((asked & correct) - in_wrong)


def _fair_share(count):
    return math.ceil(count / 3)


def _uneven(counts, names, total, scope):
    """Problem texts for the counts that exceed a fair share of total."""
    share = _fair_share(total)
    return [f"the correct answer is {name} in {n} of {total} {scope}, above a fair share of {share}"
            for name, n in zip(names, counts) if n > share]


def level_cues(questions):
    """Returns (summary, problems) for one level's questions: a one-line summary of the spreads
    and a list of problem texts, each starting with the question number where it has one."""
    problems = []
    places, ranks, longest = [0, 0, 0], [0, 0, 0], 0
    for number, question in enumerate(questions):
        _, answers = question
        places[[ok for _, ok in answers].index(True)] += 1
        rank = correct_rank(question)
        if rank is not None:
            ranks[rank] += 1
        if is_strictly_longest(question):
            longest += 1
        if is_much_the_longest(question):
            problems.append(f"#{number}: the correct answer is much the longest of the three")
        echoed = echoed_words(question)
        if echoed:
            problems.append(f"#{number}: only the correct answer repeats the question's "
                            f"{', '.join(echoed)}…")

    total, numbers = len(questions), sum(ranks)
    problems += _uneven(places, [f"the {place} answer" for place in PLACES], total, "questions")
    problems += _uneven(ranks, [f"the {rank} value" for rank in RANKS], numbers, "number questions")
    problems += _uneven([longest], ["the longest answer"], total, "questions")

    summary = (f"correct answer at 1/2/3: {'/'.join(map(str, places))}; "
               f"in {numbers} number questions low/middle/high: {'/'.join(map(str, ranks))}; "
               f"longest in {longest}")
    return summary, problems
