#!/usr/bin/env python3
"""The HTML report as a teacher sees it: made by rotanik-bank from a class's journal, opened in
headless Chromium, and checked for what the page shows, and printed to PDF on A4.

    check-report-in-browser.py ROTANIK_BANK SOURCE_DIR [--keep FOLDER] [--screenshot PNG [--for-guide]]

A program folder is laid out in a temporary folder (or in FOLDER, kept): the shipped sample banks,
and a journal of a class of fourteen over three weeks, simulated here with a fixed seed, with a
question whose key is wrong, a question edited after the tests, a student whose name is markup, and
rows that a student forged. The figures the page must show are computed here, from the simulated
rows, on their own. Chromium is driven over its DevTools pipe: the page's text as laid out
(innerText), the charts' bars and their heights, every request the page makes, and a screenshot;
then `chromium --print-to-pdf` prints it, and every page of the PDF must be A4. --for-guide makes the
picture for the teacher's guide: the student with the markup name gets an ordinary one, and the
checks of that name are left out.
Exit status 0 when every check holds; each failed check is named.
"""
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

GRADE_OF_COUNT = [0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 11, 12]
LEVELS = [("Легкі", "Nuz", "nuz"), ("Середні", "Ser", "ser")]
STUDENTS = [
    ("Бондаренко Олена", "7-Б", "pc01"), ("Коваль Петро", "7-Б", "pc02"), ("Шевченко Ірина", "7-Б", "pc03"),
    ("Мельник Андрій", "7-Б", "pc04"), ("Ткаченко Марія", "7-Б", "pc05"), ("Кравчук Богдан", "7-Б", "pc06"),
    ("Олійник Софія", "7-Б", "pc07"), ("Лисенко Тарас", "7-Б", "pc08"), ("Гончар Дарина", "7-Б", "pc09"),
    ("Руденко Максим", "7-Б", "pc10"), ("Савчук Анна", "7-Б", "pc11"), ("Поліщук Ігор", "7-Б", "pc12"),
    ("Мороз Катерина", "7-Б", "pc13"),
    # A name that is markup: the page must show it as text.
    ("<script>alert(1)</script> Зайченко", "7-Б", "pc14"),
]
LOGIN = "uchen"  # the lab's shared account: the name typed tells the students apart
WRONG_KEY = ("Легкі", 5)     # strong students pick the option after the one the file marks
EDITED = ("Середні", 3)      # edited in the bank after the tests
ANSWERS_HEADER = "Дата і час;Комп'ютер;Користувач;Учень;Рівень;Номер у тесті;Файл;Відбиток;Вибрано;Правильно"
JOURNAL_HEADER = "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди;Учень"
BOM = "\ufeff"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def decimal(value, places=1):
    return f"{value:.{places}f}".replace(".", ",")


# ---- The class's journal


def question_key(path):
    lines = open(path, "rb").read().decode("cp1251").replace("\r\n", "\n").split("\n")
    return [lines[4], lines[6], lines[8]].index("1") + 1


def lay_out(folder, source):
    for _, bank, _ in LEVELS + [("", "Dost", ""), ("", "Vus", "")]:
        shutil.copytree(os.path.join(source, "assets", "banks", bank), os.path.join(folder, bank))
    results = os.path.join(folder, "Results")
    os.mkdir(results)
    rng = random.Random(20261216)
    tests = []  # (level, time, computer, student, correct, grade)
    journals, answers = {}, {}
    for day in range(15):
        for s, (name, klass, computer) in enumerate(STUDENTS):
            if rng.random() < 0.45:
                continue
            level, bank, prefix = LEVELS[day % 2]
            ability = 0.92 - s * 0.045
            numbers = rng.sample(range(21), 20)
            moment = f"2026-12-{1 + day:02d}T{9 + s % 5:02d}:{(s * 7) % 60:02d}:{(day * 11) % 60:02d}+02:00"
            student = f"{name}, {klass}"
            rows, correct = [], 0
            for position, number in enumerate(numbers, 1):
                path = os.path.join(folder, bank, f"{prefix}{number}.tx")
                key = question_key(path)
                fingerprint = hashlib.sha256(open(path, "rb").read()).hexdigest()[:12]
                if (level, number) == WRONG_KEY:
                    chosen = key % 3 + 1 if ability > 0.6 else key
                elif rng.random() < 0.03:
                    chosen = 0
                elif rng.random() < ability:
                    chosen = key
                else:
                    chosen = rng.choice([k for k in (1, 2, 3) if k != key])
                right = chosen == key
                correct += right
                rows.append(";".join([moment, computer, LOGIN, student, level, str(position), f"{prefix}{number}.tx",
                                      fingerprint, str(chosen) if chosen else "", "1" if right else "0"]))
            grade = GRADE_OF_COUNT[correct]
            wrong = sum(1 for r in rows if r.split(";")[8] and r.endswith(";0"))
            journals.setdefault(computer, []).append(";".join(
                [moment, computer, LOGIN, level, str(correct), str(wrong), str(grade), str(300 + s * 13), student]))
            answers.setdefault(computer, []).extend(rows)
            tests.append((level, moment, computer, student, correct, grade))
    # A student at pc03 gives a classmate a twelve in their own file, and in a file of the
    # classmate's name: both are forged and must be counted apart.
    forged = ["2026-12-16T10:00:00+02:00;pc13;uchen;Легкі;20;0;12;200;Мороз Катерина, 7-Б"]
    journals["pc03"].append(forged[0])
    for computer, rows in journals.items():
        write(os.path.join(results, f"{computer}_{LOGIN}.csv"), JOURNAL_HEADER, rows)
        write(os.path.join(results, f"{computer}_{LOGIN}.answers.csv"), ANSWERS_HEADER, answers[computer])
    # The bank's question edited after the tests.
    level, number = EDITED
    path = os.path.join(folder, "Ser", f"ser{number}.tx")
    text = open(path, "rb").read()
    open(path, "wb").write(text.replace(b"\r\n", b" (2)\r\n", 1))
    return tests


def write(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(BOM + header + "\r\n" + "".join(r + "\r\n" for r in rows))


# ---- Chromium over its DevTools pipe


class Browser:
    FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", "--mute-audio"]

    def __init__(self, profile):
        to_chromium_r, to_chromium_w = os.pipe()
        from_chromium_r, from_chromium_w = os.pipe()

        def fds():
            # Chromium reads its commands from descriptor 3 and writes to 4. The pipe's ends are
            # first copied past both, so that neither copy overwrites the other.
            reading, writing = os.dup(to_chromium_r), os.dup(from_chromium_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [chromium()] + self.FLAGS + [f"--user-data-dir={profile}", "--remote-debugging-pipe"],
            close_fds=False, preexec_fn=fds, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chromium_r)
        os.close(from_chromium_w)
        self.out = os.fdopen(to_chromium_w, "wb")
        self.inp = os.fdopen(from_chromium_r, "rb")
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        self.out.flush()
        while True:
            reply = self.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.inp.fileno(), 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def wait_for(self, method, deadline=30):
        end = time.time() + deadline
        while time.time() < end:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event
            self.events.append(self.receive())
        raise RuntimeError(f"no {method} within {deadline} s")

    def close(self):
        try:
            self.send("Browser.close")
        except RuntimeError:
            pass
        self.process.wait(timeout=30)


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("chromium is missing: tools/install-deps.sh installs it")


# ---- What the page shows

SHOWN = r"""(() => {
  const q = (s) => Array.from(document.querySelectorAll(s));
  return {
    text: document.body.innerText,
    scripts: q('script').length,
    handlers: q('*').filter(e => Array.from(e.attributes).some(a => a.name.startsWith('on'))).length,
    levels: q('.level').map(l => ({
      level: l.dataset.level,
      tests: l.querySelector('.tests').innerText,
      mean: l.querySelector('.mean').innerText,
      bars: Array.from(l.querySelectorAll('rect.bar')).map(b => ({
        grade: +b.dataset.grade, count: +b.dataset.count, height: b.getBoundingClientRect().height,
        colour: getComputedStyle(b).fill})),
    })),
    questions: q('article.q').map(a => ({
      file: a.dataset.file, fingerprint: a.dataset.fingerprint,
      answers: a.querySelector('.answers').innerText, facility: a.querySelector('.facility').innerText,
      flags: Array.from(a.querySelectorAll('ul.flags li')).map(li => li.innerText),
      text: a.innerText})),
    students: q('table.students tbody tr').map(r => Array.from(r.cells).map(c => c.innerText)),
    forged: q('tr.forged').map(r => r.innerText),
    width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
  };
})()"""


def look(report, profile, screenshot):
    browser = Browser(profile)
    requests = []
    try:
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.send("Network.enable", session=session)
        browser.send("Page.enable", session=session)
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1100, "height": 900, "deviceScaleFactor": 1, "mobile": False}, session=session)
        url = "file://" + os.path.abspath(report)
        browser.send("Page.navigate", {"url": url}, session=session)
        browser.wait_for("Page.loadEventFired")
        shown = browser.send("Runtime.evaluate", {"expression": SHOWN, "returnByValue": True},
                             session=session)["result"]["value"]
        requests = [e["params"]["request"]["url"] for e in browser.events
                    if e.get("method") == "Network.requestWillBeSent"]
        if screenshot:
            picture = browser.send("Page.captureScreenshot", {
                "format": "png", "captureBeyondViewport": True,
                "clip": {"x": 0, "y": 0, "width": 1100, "height": min(shown["height"], 2050), "scale": 1}},
                session=session)["data"]
            import base64
            open(screenshot, "wb").write(base64.b64decode(picture))
    finally:
        browser.close()
    return shown, requests


def pdf_pages(pdf):
    """The media box of every page of the PDF (Chromium writes PDF 1.4: no object streams)."""
    boxes = []
    for body in re.finditer(rb"\d+ 0 obj(.*?)endobj", open(pdf, "rb").read(), re.S):
        if re.search(rb"/Type\s*/Page(?![s\w])", body.group(1)):
            box = re.search(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]", body.group(1))
            boxes.append(tuple(float(v) for v in box.groups()) if box else None)
    return boxes


def main():
    args = sys.argv[1:]
    keep = screenshot = None
    if "--keep" in args:
        keep = args.pop(args.index("--keep") + 1)
        args.remove("--keep")
    if "--for-guide" in args:
        args.remove("--for-guide")
        STUDENTS[-1] = ("Зайченко Остап", "7-Б", "pc14")
    if "--screenshot" in args:
        screenshot = args.pop(args.index("--screenshot") + 1)
        args.remove("--screenshot")
    if len(args) != 2:
        sys.exit(__doc__)
    tool, source = args
    work = tempfile.mkdtemp(prefix="rotanik-report-")
    try:
        folder = keep or os.path.join(work, "Rotanik")
        if keep and os.path.exists(keep):
            shutil.rmtree(keep)
        os.makedirs(folder)
        tests = lay_out(folder, source)
        report = os.path.join(work, "звіт.html")
        made = subprocess.run([tool, "report", folder, "--html", report], capture_output=True, text=True)
        check(made.returncode == 0, f"rotanik-bank report exits 0 ({made.returncode}: {made.stderr})")
        check("чужих або підроблених рядків — 1" in made.stdout, f"the tool names the forged row: {made.stdout}")
        shown, requests = look(report, os.path.join(work, "profile"), screenshot)
        text = shown["text"]

        # Nothing fetched, nothing run.
        check([urllib.parse.unquote(r) for r in requests] == ["file://" + os.path.abspath(report)],
              f"the page fetches nothing else: {requests}")
        check(shown["scripts"] == 0 and shown["handlers"] == 0, "the page has no scripts")

        # The Ukrainian text as laid out.
        for words in ("Що засвоїв клас", "Оцінки за рівнями", "Учні", "Питання", "Рядки, не враховані у звіті",
                      "Легкість", "Розрізнення", "Період", "усі записи"):
            check(words in text, f"the page shows «{words}»")

        # Per level: the tests, the mean and a bar for each grade, as tall as its count.
        for level, _, _ in LEVELS:
            mine = [t for t in tests if t[0] == level]
            card = next((c for c in shown["levels"] if c["level"] == level), None)
            check(card is not None, f"a card for {level}")
            if not card:
                continue
            check(card["tests"] == str(len(mine)), f"{level}: {len(mine)} tests, shown {card['tests']}")
            mean = sum(t[5] for t in mine) / len(mine)
            check(card["mean"] == decimal(mean), f"{level}: mean {decimal(mean)}, shown {card['mean']}")
            counts = [sum(1 for t in mine if t[5] == g) for g in range(13)]
            check([b["count"] for b in card["bars"]] == counts, f"{level}: grade counts {counts}")
            tallest = max(b["height"] for b in card["bars"])
            for bar in card["bars"]:
                expected = tallest * bar["count"] / max(counts)
                check(abs(bar["height"] - expected) <= max(2.5, expected * 0.03),
                      f"{level}: the bar of grade {bar['grade']} is {bar['height']:.1f} high, not {expected:.1f}")
            check(len({b["colour"] for b in card["bars"]}) >= 3, f"{level}: the bars are coloured by band")

        # Per student: tests, last and mean grade; the markup name as text.
        rows = {r[0]: r for r in shown["students"]}
        for name, klass, computer in STUDENTS:
            mine = sorted((t for t in tests if t[3] == f"{name}, {klass}"), key=lambda t: t[1])
            row = rows.get(name)
            check(row is not None, f"a row for {name}")
            if row and mine:
                check(row[1] == klass and row[2] == str(len(mine)) and row[3] == str(mine[-1][5]),
                      f"{name}: {len(mine)} tests, last {mine[-1][5]}: {row}")
                check(row[5] == decimal(sum(t[5] for t in mine) / len(mine)), f"{name}: mean grade {row}")
        if STUDENTS[-1][0].startswith("<script>"):
            check("<script>alert(1)</script> Зайченко" in text, "the markup name shows as text")

        # The questions: the wrong key first, flagged; the edited one says so.
        first = shown["questions"][0]
        check(first["file"] == "nuz5.tx" and any("хибний ключ" in f for f in first["flags"]),
              f"the question with the wrong key comes first, flagged: {first['file']} {first['flags']}")
        edited = next((q for q in shown["questions"] if q["file"] == "ser3.tx"), None)
        check(edited is not None and "Питання змінилося" in edited["text"], "the edited question says so")
        check(any("Обчисліть: 7 · 8." in q["text"] for q in shown["questions"]), "a question's text from the bank")
        # Facility of nuz5 computed from the simulated rows.
        rows5 = [line for computer in os.listdir(os.path.join(folder, "Results")) if computer.endswith(".answers.csv")
                 for line in open(os.path.join(folder, "Results", computer), encoding="utf-8-sig").read().splitlines()[1:]
                 if line.split(";")[6] == "nuz5.tx"]
        right = sum(1 for line in rows5 if line.endswith(";1"))
        check(first["answers"] == str(len(rows5)), f"nuz5.tx: {len(rows5)} answers, shown {first['answers']}")
        check(first["facility"] == decimal(100 * right / len(rows5)) + " %",
              f"nuz5.tx: facility {decimal(100 * right / len(rows5))} %, shown {first['facility']}")

        # The forged row, named and not counted.
        check(len(shown["forged"]) == 1 and "pc03_uchen.csv" in shown["forged"][0]
              and "pc13_uchen.csv" in shown["forged"][0], f"the forged row is listed: {shown['forged']}")

        # On paper: A4 pages.
        pdf = os.path.join(work, "звіт.pdf")
        subprocess.run([chromium()] + Browser.FLAGS + [f"--user-data-dir={os.path.join(work, 'print-profile')}",
                        "--no-pdf-header-footer", f"--print-to-pdf={pdf}", "file://" + os.path.abspath(report)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        boxes = pdf_pages(pdf) if os.path.exists(pdf) else []
        check(len(boxes) >= 2, f"the printed report has its pages: {len(boxes)}")
        check(all(b and abs(b[2] - b[0] - 595.3) < 1.5 and abs(b[3] - b[1] - 841.9) < 1.5 for b in boxes),
              f"every printed page is A4: {sorted(set(boxes))}")
        if keep:
            shutil.copy(report, os.path.join(keep, "звіт.html"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print("The report shows what the journal holds, fetches nothing and prints on A4.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
