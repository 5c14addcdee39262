"""The reading check of the installer's rights (tools/windows/check-installer-rights.py) passes the
installer as it is and catches each fault it is there for: a small change to the script per case."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools/windows/check-installer-rights.py"
SCRIPT = (ROOT / "packaging/windows/rotanik.nsi").read_text(encoding="utf-8")


def run(script):
    with tempfile.NamedTemporaryFile("w", suffix=".nsi", encoding="utf-8", delete=False) as file:
        file.write(script)
    try:
        result = subprocess.run([sys.executable, str(CHECK), file.name], capture_output=True, text=True)
    finally:
        pathlib.Path(file.name).unlink()
    return result.returncode, result.stderr


class InstallerRightsCheck(unittest.TestCase):
    def test_the_installer_passes(self):
        status, errors = run(SCRIPT)
        self.assertEqual(status, 0, errors)

    def test_each_fault_is_caught(self):
        teachers_folders = "${TEACHERS}:(CI)(RD,WD,AD,X,RA,REA,RC,S)"
        journal_owner = "${OWNER_RIGHTS_SID}:(OI)(CI)(IO)(RD,AD,RA,REA,RC,S)"
        cases = [
            # (what, text replaced, replacement, words of the complaint)
            ("icacls without /L", "/L /C /Q ${arguments}", "/C /Q ${arguments}", "lacks /L"),
            ("icacls without /C", "/L /C /Q ${arguments}", "/L /Q ${arguments}", "lacks /L or /C"),
            ("icacls outside the macro", "  ; Everybody reads and runs;",
             "  nsExec::Exec '\"$SYSDIR\\icacls.exe\" \"$Data\" /reset'\n  ; Everybody reads and runs;",
             "outside the Rights macro"),
            ("teachers may remove the bank folders", teachers_folders, "${TEACHERS}:(OI)(CI)(IO)M ${TEACHERS}:(RD,WD,AD,X,RA,REA,RC,S)",
             "remove or change the rights of a bank folder"),
            ("teachers may remove the data folder", teachers_folders, "${TEACHERS}:(CI)(RD,WD,AD,X,RA,REA,RC,S,DE)",
             "of the data folder"),
            ("teachers may remove Journal", "${TEACHERS}:(RD,WD,AD,X,RA,REA,RC,S) ${TEACHERS}:(CI)(IO)",
             "${TEACHERS}:(RD,WD,AD,X,RA,REA,RC,S,DC) ${TEACHERS}:(CI)(IO)", "of Journal"),
            ("owners may rewrite journal files", journal_owner, "${OWNER_RIGHTS_SID}:(OI)(CI)(IO)M", "OWNER RIGHTS"),
            ("no OWNER RIGHTS on Journal", " " + journal_owner, "", "OWNER RIGHTS"),
            ("students may list Results", "${USERS_SID}:(CI)(IO)(X,RA,REA,RC,S,WD)",
             "${USERS_SID}:(CI)(IO)(RD,X,RA,REA,RC,S,WD)", "may list Results"),
            ("a group by its translated name", "${USERS_SID}:(OI)(CI)RX ${TEACHERS}", "Users:(OI)(CI)RX ${TEACHERS}",
             "not given by SID"),
            ("icacls before the helper looked", "  !insertmacro Layout 'look \"$Data\\Journal\"' $0\n", "",
             "before the helper has looked at it"),
            ("files may be skipped", "AllowSkipFiles off\n", "", "AllowSkipFiles"),
            ("the finish page starts the program", "!insertmacro MUI_PAGE_FINISH",
             '!define MUI_FINISHPAGE_RUN "$INSTDIR\\rotanik.exe"\n!insertmacro MUI_PAGE_FINISH', "finish page"),
            ("removal through junctions", "  RMDir \"$INSTDIR\"\n  DeleteRegKey HKLM \"${RECORD_KEY}\"",
             "  RMDir /r \"$Data\"\n  RMDir \"$INSTDIR\"\n  DeleteRegKey HKLM \"${RECORD_KEY}\"", "RMDir /r"),
            ("a new program folder open to users", "(A;OICI;FRFX;;;BU)", "(A;OICI;FA;;;BU)", "PROGRAM_FOLDER"),
        ]
        for what, old, new, complaint in cases:
            with self.subTest(what):
                self.assertIn(old, SCRIPT)
                status, errors = run(SCRIPT.replace(old, new, 1))
                self.assertEqual(status, 1, what)
                self.assertIn(complaint, errors)


if __name__ == "__main__":
    unittest.main()
