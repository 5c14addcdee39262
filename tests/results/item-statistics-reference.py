#!/usr/bin/env python3
"""The reference figures of ItemStatisticsTest, computed here on their own, apart from the program.

Twelve tests of one level; each is a line of twenty choices, "1" to "3" or "-" for no answer, in
the order of the test's questions. KEYS holds the option marked correct in each question's file.
Question 20 is nuz19.tx in eight tests and nuz20.tx in four (FILE20). Running this prints, per
question file, what the test's table holds:
answers, correct, unanswered, facility, discrimination, chosen, upper third (tests, key, wrong per
option), flags.

Discrimination: 100 x Pearson r (statistics.correlation) between the item's 0/1 score and the rest
of the test's score; None where either has no variance. Upper third: the tests sorted by rest
score, the first ceil(n/3), and every test tied with the last of them.
"""
import math
import statistics

KEYS = "12311231231231231232"
TESTS = [
    # The stronger students first. Question 3 (nuz2.tx) has its key on option 3, yet the strong
    # choose 1; question 14 (nuz13.tx) is answered alike by strong and weak; question 15
    # (nuz14.tx) only two get right; question 5 (nuz4.tx) three leave without an answer.
    "12111231231232231232",
    "12111231231233231232",
    "1211123123123233123-",
    "12111231231231131212",
    "12111231231231321232",
    "1211123123123113123-",
    "22131231231221321233",
    "2213123123322312123-",
    "22131231131231321212",
    "3233-231311213121211",
    "3233-2311312113212-1",
    "3233-2213132131112-1",
]
FILE20 = ["nuz19.tx"] * 8 + ["nuz20.tx"] * 4


def files(test):
    return [f"nuz{q}.tx" for q in range(19)] + [FILE20[test]]


def main():
    by_file = {}
    for t, line in enumerate(TESTS):
        scores = [1 if c == KEYS[q] else 0 for q, c in enumerate(line)]
        total = sum(scores)
        for q, name in enumerate(files(t)):
            by_file.setdefault(name, []).append((scores[q], line[q], total - scores[q]))
    for name in sorted(by_file, key=lambda n: int(n[3:-3])):
        rows = by_file[name]
        n = len(rows)
        x = [r[0] for r in rows]
        y = [r[2] for r in rows]
        correct = sum(x)
        facility = 100.0 * correct / n
        try:
            discrimination = 100.0 * statistics.correlation(x, y)
        except statistics.StatisticsError:
            discrimination = None
        chosen = [sum(1 for r in rows if r[1] == str(k)) for k in (1, 2, 3)]
        unanswered = sum(1 for r in rows if r[1] == "-")
        ordered = sorted(rows, key=lambda r: -r[2])
        border = ordered[math.ceil(n / 3) - 1][2]
        upper = [r for r in rows if r[2] >= border]
        upper_key = sum(r[0] for r in upper)
        upper_wrong = [sum(1 for r in upper if r[0] == 0 and r[1] == str(k)) for k in (1, 2, 3)]
        flags = []
        if n >= 10:
            if (discrimination is not None and discrimination < 0) or any(w > upper_key for w in upper_wrong):
                flags.append("key")
            if discrimination is not None and 0 <= discrimination < 15:
                flags.append("separation")
            if facility <= 20:
                flags.append("hard")
            if facility >= 90:
                flags.append("easy")
        shown = "none" if discrimination is None else f"{discrimination:.4f}"
        print(f'{name:9} n={n:2} correct={correct:2} unanswered={unanswered} facility={facility:.4f} '
              f'discrimination={shown} chosen={chosen} upper={len(upper)} key={upper_key} wrong={upper_wrong} '
              f'flags={flags}')


if __name__ == "__main__":
    main()
