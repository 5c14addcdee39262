#!/usr/bin/env python3
"""Reads the access rights that the installer script sets (packaging/windows/rotanik.nsi) and
compares them with the intended table. Wine does not enforce Windows access rights, so this is
what can be checked of them on Linux: that the script asks for exactly these, by SID where a
well-known one exists, that the program folder gets no right to change it for anybody but
SYSTEM and administrators (and rights only where it lies outside Program Files), and that the data
folder gets its rights before anything is put into it.

    check-installer-rights.py rotanik.nsi
"""
import re
import sys

SYSTEM, ADMINS, USERS, CREATOR_OWNER = "*S-1-5-18", "*S-1-5-32-544", "*S-1-5-32-545", "*S-1-3-0"
TEACHERS = "RotanikTeachers"

# Folder -> whether inheritance from its parent is cut, and its grants as (who, rights).
INTENDED = {
    # A program folder chosen outside Program Files: Program Files' own rules.
    "$INSTDIR": (True, {(SYSTEM, "(OI)(CI)F"), (ADMINS, "(OI)(CI)F"), (USERS, "(OI)(CI)RX")}),
    "$Data": (True, {
        (SYSTEM, "(OI)(CI)F"), (ADMINS, "(OI)(CI)F"), (TEACHERS, "(OI)(CI)M"), (USERS, "(OI)(CI)RX"),
    }),
    "$Data\\Journal": (True, {
        (SYSTEM, "(OI)(CI)F"), (ADMINS, "(OI)(CI)F"), (TEACHERS, "(OI)(CI)M"),
        (USERS, "(RX)"),                           # this folder: list it, reach Results
        (USERS, "(CI)(IO)(RD,X,RA,REA,RC,S,WD)"),  # Results: list it and create files in it
        (CREATOR_OWNER, "(OI)(CI)(IO)M"),          # whoever creates a file may change it
    }),
}


def main() -> int:
    script = open(sys.argv[1], encoding="utf-8").read()
    defines = dict(re.findall(r'^!define\s+(\w+)\s+"([^"]*)"', script, re.M))
    expand = lambda text: re.sub(r"\$\{(\w+)\}", lambda m: defines.get(m.group(1), m.group(0)), text)
    problems = []
    actual = {}
    for target, arguments in re.findall(r'^\s*!insertmacro Rights "([^"]+)" "([^"]+)"', script, re.M):
        words = expand(arguments).split()
        cut, grants = actual.get(target, (False, set()))
        mode = None
        for word in words:
            if word.startswith("/"):
                mode = word
                if word == "/inheritance:r":
                    cut = True
                elif word not in ("/grant", "/grant:r"):
                    problems.append(f"{target}: unexpected switch {word}")
                continue
            who, _, rights = word.partition(":")
            if mode not in ("/grant", "/grant:r"):
                problems.append(f"{target}: {word} outside a grant")
            if who.startswith("*") is False and who != TEACHERS:
                problems.append(f"{target}: {who} named, not given by SID (names are translated)")
            grants.add((who, rights))
        actual[target] = (cut, grants)
    if any("$INSTDIR" in target and target != "$INSTDIR" for target in actual):
        problems.append("the installer changes rights inside the program folder")
    for target, (cut, grants) in INTENDED.items():
        got_cut, got = actual.get(target, (False, set()))
        if got_cut != cut:
            problems.append(f"{target}: inheritance {'kept' if cut else 'cut'}")
        for who, rights in sorted(grants - got):
            problems.append(f"{target}: {who}:{rights} is not granted")
        for who, rights in sorted(got - grants):
            problems.append(f"{target}: {who}:{rights} is granted but not intended")
    for target in set(actual) - set(INTENDED):
        problems.append(f"{target}: rights set but none intended")
    # The data folder's rights come before the sample banks are put into it and before the links.
    body = script[script.index("Function TeachersFiles"):]
    if not body.index("Call DataFolder") < body.index('SampleBank "$Data"'):
        problems.append("sample banks go into the data folder before its rights are set")
    if not body.index("Call DataFolder") < body.index("Call Links"):
        problems.append("links to the data folder are made before its rights are set")
    # The program folder's rights come before any file goes into it, and only outside Program Files.
    section = script[script.index('Section "Ротанік"'):]
    if not section.index("Call ProgramFolderRights") < section.index('SetOutPath "$INSTDIR"'):
        problems.append("files go into the program folder before its rights are set")
    rights = script[script.index("Function ProgramFolderRights"):]
    rights = rights[:rights.index("FunctionEnd")]
    if "$PROGRAMFILES64" not in rights or "Abort" not in rights:
        problems.append("the program folder's rights are not kept to folders outside Program Files, "
                        "or a failure to set them does not stop the installation")
    for problem in problems:
        print("check-installer-rights:", problem, file=sys.stderr)
    if not problems:
        print("check-installer-rights: the installer's rights match the intended table")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
