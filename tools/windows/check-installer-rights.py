#!/usr/bin/env python3
"""Reads what the installer script (packaging/windows/rotanik.nsi) would run and checks it against
the intended rights. Wine enforces no Windows access rights and makes no links, so this is what can
be checked of them on Linux:

- every icacls call goes through one macro, with /L (a link is acted on as itself, never what it
  leads to) and /C, and only on a path that the helper has looked at before (and found to be no
  reparse point, or else made anew);
- the rights given are exactly the intended table, by SID where a well-known one exists;
- teachers have no right to remove (DELETE, or delete what a folder holds) or to change rights on
  the data folder, on Journal or on the bank folders; they may remove Results, which they switch on
  and off;
- OWNER RIGHTS on Journal: an owner of a journal file may read it and add to its end, no more;
- students can change nothing in the data folder and the banks, may create files in Results and
  may not list it;
- the folders the installer makes are made closed in one call, and the program folder made outside
  Program Files gets the same rules as the icacls table gives it;
- the order: rights before files, links or sample banks go in; no file is ever skipped; the
  finish page starts nothing; nothing is removed with NSIS's own RMDir /r, which goes through
  junctions.

    check-installer-rights.py rotanik.nsi
"""
import re
import sys

SYSTEM, ADMINS, USERS = "*S-1-5-18", "*S-1-5-32-544", "*S-1-5-32-545"
OWNER_RIGHTS = "*S-1-3-4"
TEACHERS = "RotanikTeachers"

# icacls's simple rights as the specific rights they stand for.
SPECIFIC = {"RD", "WD", "AD", "REA", "WEA", "X", "DC", "RA", "WA", "DE", "RC", "WDAC", "WO", "S", "AS", "MA",
            "GR", "GW", "GE", "GA"}
READ = {"RD", "REA", "RA", "RC", "S"}
SIMPLE = {
    "N": set(),
    "R": READ,
    "RX": READ | {"X"},
    "W": {"WD", "AD", "WEA", "WA", "RC", "S"},
    "D": {"DE"},
    "M": READ | {"X", "WD", "AD", "WEA", "WA", "DE"},
    "F": SPECIFIC - {"AS", "MA"},
}
# Rights that remove a folder or what it holds whatever their own rights say, or change rights.
REMOVES = {"DE", "DC", "GA"}
GOVERNS = {"WDAC", "WO", "GA"}
CHANGES = {"WD", "AD", "WEA", "WA", "GW"} | REMOVES | GOVERNS

# Folder -> whether inheritance from its parent is cut, and its grants as (who, flags, rights).
INTENDED = {
    # A program folder outside Program Files, when it is the registered one: Program Files' rules.
    "$INSTDIR": (True, {
        (SYSTEM, "(OI)(CI)", "F"), (ADMINS, "(OI)(CI)", "F"), (USERS, "(OI)(CI)", "RX"),
    }),
    "$Data": (True, {
        (SYSTEM, "(OI)(CI)", "F"), (ADMINS, "(OI)(CI)", "F"), (USERS, "(OI)(CI)", "RX"),
        (TEACHERS, "(OI)(IO)", "M"),                            # every file: change it
        (TEACHERS, "(CI)", "RD,WD,AD,X,RA,REA,RC,S"),           # every folder: list, add, no removal
        (OWNER_RIGHTS, "(OI)(CI)(IO)", "RX"),                   # an owner: no right to change rights
    }),
    "$Data\\Journal": (True, {
        (SYSTEM, "(OI)(CI)", "F"), (ADMINS, "(OI)(CI)", "F"),
        (TEACHERS, "", "RD,WD,AD,X,RA,REA,RC,S"),               # Journal: list, make Results
        (TEACHERS, "(CI)(IO)", "RD,WD,AD,X,RA,REA,RC,S,DE"),    # Results: journal on and off
        (TEACHERS, "(OI)(IO)", "M"),                            # the journal's files: read, archive
        (USERS, "", "RX"),                                      # Journal: reach Results
        (USERS, "(CI)(IO)", "X,RA,REA,RC,S,WD"),                # Results: create a file, not list
        (OWNER_RIGHTS, "(OI)(CI)(IO)", "RD,AD,RA,REA,RC,S"),    # a student's file: read, append
    }),
}


def parse_grant(word):
    """'*S-1-5-18:(OI)(CI)F' -> ('*S-1-5-18', '(OI)(CI)', 'F')."""
    who, _, rest = word.partition(":")
    flags = "".join(re.findall(r"\((?:OI|CI|IO|NP|I)\)", rest))
    rights = re.sub(r"\((?:OI|CI|IO|NP|I)\)", "", rest)
    return who, flags, rights.strip("()")


def rights_set(rights):
    if rights in SIMPLE:
        return set(SIMPLE[rights])
    parts = set(rights.split(","))
    unknown = parts - SPECIFIC
    if unknown:
        raise ValueError(f"unknown rights {sorted(unknown)}")
    return parts


def effective(grants, who, on):
    """The rights that `who` gets from a folder's grants: on the folder itself ('self'), on a folder
    it holds ('folder') or on a file it holds ('file')."""
    got = set()
    for grantee, flags, rights in grants:
        if grantee != who:
            continue
        applies = {"self": "(IO)" not in flags, "folder": "(CI)" in flags, "file": "(OI)" in flags}[on]
        if applies:
            got |= rights_set(rights)
    return got


def sddl_table(sddl):
    """The grants of an SDDL descriptor made of (A;OICI;FA;;;SY)-like entries, as icacls writes them."""
    names = {"SY": SYSTEM, "BA": ADMINS, "BU": USERS}
    rights = {"FA": "F", "FRFX": "RX"}
    table = set()
    for flags, mask, sid in re.findall(r"\(A;([A-Z]*);([A-Z]+);;;([A-Z]+)\)", sddl):
        icacls_flags = "".join(f"({f})" for f in re.findall("..", flags))
        table.add((names.get(sid, sid), icacls_flags, rights.get(mask, mask)))
    return table


def execution_order(script):
    """What the installation section runs, in order, following Call and the functions' bodies:
    ('look'|'make'|'rights', target) events. Branches are all taken, in the order written."""
    functions = {}
    for name, body in re.findall(r"^Function (\S+)\n(.*?)^FunctionEnd", script, re.M | re.S):
        functions[name] = body
    section = re.search(r'^Section "Ротанік" SecProgram\n(.*?)^SectionEnd', script, re.M | re.S).group(1)
    events = []

    def walk(body, depth=0):
        for line in body.splitlines():
            line = line.strip()
            if line.startswith(";"):
                continue
            call = re.match(r"Call (\S+)", line)
            if call and call.group(1) in functions and depth < 10:
                walk(functions[call.group(1)], depth + 1)
            helper = re.search(r"Layout '(look|make|closed|closed-for|fill) \"([^\"]+)\"", line)
            if helper:
                events.append((helper.group(1), helper.group(2)))
            rights = re.match(r'!insertmacro Rights "([^"]+)"', line)
            if rights:
                events.append(("rights", rights.group(1)))
            if re.match(r'File /r .*"\$\{STAGE\}', line):
                events.append(("files", "$INSTDIR"))
            if line.startswith("!insertmacro LinkedNames MakeLink") or line == "Call Links":
                events.append(("links", "$INSTDIR"))

    walk(section)
    return events


def main() -> int:
    script = open(sys.argv[1], encoding="utf-8").read()
    code = "\n".join(line for line in script.splitlines() if not line.lstrip().startswith(";"))
    defines = dict(re.findall(r'^!define\s+(\w+)\s+"([^"]*)"', script, re.M))
    expand = lambda text: re.sub(r"\$\{(\w+)\}", lambda m: defines.get(m.group(1), m.group(0)), text)
    problems = []

    # icacls: one call, in the Rights macro, with /L and /C.
    calls = [line for line in code.splitlines() if "icacls.exe" in line.lower()]
    macro = re.search(r"^!macro Rights target arguments\n(.*?)^!macroend", code, re.M | re.S)
    if not macro:
        problems.append("no Rights macro")
    else:
        inside = [line for line in macro.group(1).splitlines() if "icacls.exe" in line.lower()]
        if len(inside) != 1 or not re.search(r"/L\b", inside[0]) or not re.search(r"/C\b", inside[0]):
            problems.append("the Rights macro's icacls call lacks /L or /C")
        for line in calls:
            if line not in inside:
                problems.append(f"icacls called outside the Rights macro: {line.strip()}")

    # The grants.
    actual = {}
    for target, arguments in re.findall(r'^\s*!insertmacro Rights "([^"]+)" "([^"]+)"', code, re.M):
        cut, grants = actual.get(target, (False, set()))
        mode = None
        for word in expand(arguments).split():
            if word.startswith("/"):
                mode = word
                if word == "/inheritance:r":
                    cut = True
                elif word not in ("/grant", "/grant:r"):
                    problems.append(f"{target}: unexpected switch {word}")
                continue
            if mode not in ("/grant", "/grant:r"):
                problems.append(f"{target}: {word} outside a grant")
            grant = parse_grant(word)
            if not grant[0].startswith("*") and grant[0] != TEACHERS:
                problems.append(f"{target}: {grant[0]} named, not given by SID (names are translated)")
            try:
                rights_set(grant[2])
            except ValueError as error:
                problems.append(f"{target}: {word}: {error}")
                continue
            grants.add(grant)
        actual[target] = (cut, grants)
    if any("$INSTDIR" in target and target != "$INSTDIR" for target in actual):
        problems.append("the installer changes rights inside the program folder")
    for target, (cut, grants) in INTENDED.items():
        got_cut, got = actual.get(target, (False, set()))
        if got_cut != cut:
            problems.append(f"{target}: inheritance {'kept' if cut else 'cut'}")
        for grant in sorted(grants - got):
            problems.append(f"{target}: {grant[0]}:{grant[1]}({grant[2]}) is not granted")
        for grant in sorted(got - grants):
            problems.append(f"{target}: {grant[0]}:{grant[1]}({grant[2]}) is granted but not intended")
    for target in set(actual) - set(INTENDED):
        problems.append(f"{target}: rights set but none intended")

    # What the teachers, the students and the owners get, worked out from the grants as Windows
    # inherits them: the data folder and Journal themselves, the bank folders and Results (folders
    # that they hold), and the files in them.
    data = actual.get("$Data", (False, set()))[1]
    journal = actual.get("$Data\\Journal", (False, set()))[1]
    places = {
        "the data folder": (data, "self"), "a bank folder": (data, "folder"),
        "Journal": (journal, "self"),
    }
    for place, (grants, on) in places.items():
        bad = effective(grants, TEACHERS, on) & (REMOVES | GOVERNS)
        if bad:
            problems.append(f"teachers may remove or change the rights of {place}: {sorted(bad)}")
        if not {"RD", "WD"} <= effective(grants, TEACHERS, on):
            problems.append(f"teachers may not list {place} or add files to it")
    if not {"DE"} <= effective(journal, TEACHERS, "folder"):
        problems.append("teachers may not remove Results (journal off)")
    for place, (grants, on) in list(places.items()) + [("a bank file", (data, "file"))]:
        bad = effective(grants, USERS, on) & CHANGES
        if bad:
            problems.append(f"students may change {place}: {sorted(bad)}")
    if not {"WD"} <= effective(journal, USERS, "folder"):
        problems.append("students may not create their journal file in Results")
    if "RD" in effective(journal, USERS, "folder"):
        problems.append("students may list Results and see the others' journal files")
    if effective(journal, USERS, "file"):
        problems.append("students get rights on each other's journal files")
    owner = effective(journal, OWNER_RIGHTS, "file")
    if "AD" not in owner or owner - {"RD", "AD", "RA", "REA", "RC", "S", "X"}:
        problems.append(f"OWNER RIGHTS on Journal's files must be read and append only, not {sorted(owner)}")
    if effective(data, OWNER_RIGHTS, "file") & CHANGES or effective(data, OWNER_RIGHTS, "folder") & CHANGES:
        problems.append("an owner of a file in the data folder gets more than reading")

    # The folders made closed, and the program folder made as the icacls table would leave it.
    closed = defines.get("CLOSED_FOLDER", "")
    if sddl_table(closed) != {(SYSTEM, "(OI)(CI)", "F"), (ADMINS, "(OI)(CI)", "F")} or \
            not closed.startswith("O:BAD:P"):
        problems.append("CLOSED_FOLDER is not owned by Administrators, cut and theirs and SYSTEM's alone")
    program = defines.get("PROGRAM_FOLDER", "")
    if sddl_table(program) != INTENDED["$INSTDIR"][1] or not program.startswith("O:BAD:P"):
        problems.append("PROGRAM_FOLDER (the new program folder) differs from its icacls table")

    # The order: each icacls after the helper's look at its path; rights before links, files and
    # sample banks.
    events = execution_order(code)
    seen = set()
    for kind, target in events:
        if kind == "look":
            seen.add(target)
        elif kind == "rights" and target not in seen:
            problems.append(f"icacls runs on {target} before the helper has looked at it")
    def first(kind, target):
        return next((i for i, e in enumerate(events) if e == (kind, target)), None)
    for target, before in (("$Data", ("links", "$INSTDIR")), ("$Data", ("files", "$INSTDIR")),
                           ("$Data\\Journal", ("links", "$INSTDIR")), ("$INSTDIR", ("files", "$INSTDIR"))):
        made, then = first("rights", target), first(*before)
        if target == "$INSTDIR":
            made = min(i for i in (first("rights", target), first("make", target)) if i is not None)
        if made is None or then is None or not made < then:
            problems.append(f"{before[0]} go in before the rights of {target} are set")
    fills = [i for i, e in enumerate(events) if e[0] == "fill"]
    if not fills or first("rights", "$Data") is None or min(fills) < first("rights", "$Data"):
        problems.append("sample banks go in before the data folder's rights are set")

    # Files are never skipped; the finish page starts nothing; nothing is removed through a junction.
    if not re.search(r"^AllowSkipFiles off", code, re.M):
        problems.append("AllowSkipFiles is not off: a file in use would be skipped")
    if "MUI_FINISHPAGE_RUN" in code:
        problems.append("the finish page offers to start the program with the installer's token")
    if re.search(r"RMDir\s+/r", code, re.I):
        problems.append("RMDir /r removes through junctions; the helper's remove-tree must be used")

    for problem in problems:
        print("check-installer-rights:", problem, file=sys.stderr)
    if not problems:
        print("check-installer-rights: the installer's rights match the intended table; icacls always with "
              "/L and /C on looked-at paths; no removal or rights for teachers on the folders; OWNER RIGHTS on "
              "Journal read and append")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
