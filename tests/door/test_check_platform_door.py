"""tools/check-platform-door.py on small trees: each offence fails the check with its file and line,
and what is allowed passes."""
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-platform-door.py"


class PlatformDoorTest(unittest.TestCase):
    def check(self, files):
        """The check's exit status and what it said, over a tree of {relative path: text}."""
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = pathlib.Path(root) / relative
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(textwrap.dedent(text), encoding="utf-8")
            run = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
            return run.returncode, run.stderr

    def test_offences_outside_the_layer_fail_with_their_place(self):
        cases = {
            "system header": ("src/ui/Window.cpp", "#include <QWidget>\n#include <sys/stat.h>\n", 2),
            "Windows header": ("tools/bank/Tool.cpp", "\n\n#include <windows.h>\n", 3),
            "private header": ("src/media/Clip.cpp", '#include "core/platform/WindowsApi.h"\n', 1),
            "bare call": ("src/core/Store.cpp", "void f()\n{\n    int fd = open(name, 0);\n}\n", 3),
            "global call": ("src/core/Store.cpp", "void f(int fd) { ::close(fd); }\n", 1),
            "Windows call": ("src/core/Store.cpp", "auto h = ::CreateFileW(name, 0, 0, 0, 0, 0, 0);\n", 1),
            "rights call": ("tools/layout/Tool.cpp", "void f()\n{\n    ::SetNamedSecurityInfoW(name, 0, 0, 0, 0, 0, 0);\n}\n", 3),
            "process listing": ("tools/bank/Doctor.cpp", "auto s = CreateToolhelp32Snapshot(2, 0);\n", 1),
            "DLL search order": ("src/app/main.cpp", "int main() { SetDefaultDllDirectories(0x1000); }\n", 1),
            "group lookup": ("src/banks/Role.cpp", "auto* g = getgrnam(\"rotanik\");\n", 1),
            "status call": ("src/core/Store.cpp", "bool b = std::filesystem::is_symlink(p);\n", 1),
            "status through fs": ("tools/bank/Check.cpp", "namespace fs = std::filesystem;\nauto s = fs::status(p);\n", 2),
            "status through an alias": ("src/results/Rows.cpp",
                                        "namespace stdfs = std::filesystem;\n\nauto n = stdfs::file_size(p);\n", 3),
            "listing": ("src/banks/Files.cpp", "for (auto& e : std::filesystem::directory_iterator(p)) {}\n", 1),
            "using the namespace": ("src/ui/Unit.cpp", "using namespace std::filesystem;\n", 1),
            "test outside its system's files": ("tests/core/SomeTest.cpp", "#include <unistd.h>\n", 1),
        }
        for name, (relative, text, line) in cases.items():
            with self.subTest(name):
                status, said = self.check({relative: text})
                self.assertEqual(status, 1, said)
                self.assertIn(f"{relative}:{line}:", said)

    def test_what_is_allowed_passes(self):
        status, said = self.check({
            # The layer itself, and a test's per-system file.
            "src/core/platform/FilesPosix.cpp": "#include <sys/stat.h>\nint f() { struct stat s; return ::stat(\"x\", &s); }\n",
            "src/core/platform/FilesWindows.cpp": "#include <windows.h>\nvoid f() { ::CreateFileW(0, 0, 0, 0, 0, 0, 0); }\n",
            "tests/core/fixture/FileFixturePosix.cpp": "#include <unistd.h>\nvoid f() { ::unlink(\"x\"); }\n",
            "tests/core/PlatformWindowsTest.cpp": '#include "core/platform/WindowsApi.h"\n',
            # Members and functions of the program's own that share a system call's name.
            "src/ui/Editor.cpp": textwrap.dedent("""\
                void TEditor::open(const QString& name) { file.open(QIODevice::ReadOnly); stream->close(); }
                bool ReadFile(const std::string& name);
                void f() { QFile::remove(name); std::filesystem::path p = PathFromUtf8(name); }
                """),
            # Words in comments and texts are no calls.
            "tools/bank/Help.cpp": textwrap.dedent('''\
                // open( and fs::exists( in a comment
                /* stat( */ const char* a = "unlink(x) std::filesystem::status(p)";
                const char* b = R"help(::close(fd) #include <unistd.h>)help";
                '''),
            # The tests look at what the program did through std::filesystem, apart from the layer.
            "tests/core/StoreTest.cpp": "namespace fs = std::filesystem;\nbool b = fs::exists(p);\n",
        })
        self.assertEqual(status, 0, said)


if __name__ == "__main__":
    unittest.main()
