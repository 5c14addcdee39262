#!/usr/bin/env python3
"""The platform layer is the program's only door to the operating system.

Fails, naming the file and line of each offence, where code outside the platform layer
(src/core/platform) asks the system itself:
- includes a system header (<unistd.h>, <sys/...>, <windows.h>, ...) or the layer's private ones;
- calls the system (open, stat, flock, CreateFileW, LoadLibraryExW, ...);
- uses std::filesystem for anything but its path type, directly or through an alias: its status
  calls (exists, status, symlink_status, is_symlink, file_size, ...) go around the layer, and
  MinGW's implementation sees no links, junctions or devices at all.

Product code (src/ and tools/) is held to all three. The tests may use std::filesystem, which is
their independent look at what the program did; system headers and calls are theirs only in their
per-system files (...Posix.cpp, ...Windows.cpp, ...PosixTest.cpp, ...WindowsTest.cpp) and in the
parts that only the Linux build has (listed in LINUX_ONLY_TESTS, with the reason).

    tools/check-platform-door.py [ROOT]

ROOT is the source tree, by default the one this script lies in. Exit status 0 when the door
holds, 1 with the offences on standard error.
"""
import pathlib
import re
import sys

PLATFORM_FOLDER = "src/core/platform"
PRODUCT_FOLDERS = ("src", "tools")
TEST_FOLDERS = ("tests",)
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp"}
PER_SYSTEM_FILE = re.compile(r"(Posix|Windows)(Test)?\.(cpp|h)$")

# Test parts that only the Linux build compiles, so that nothing of them meets Windows.
LINUX_ONLY_TESTS = {
    "tests/fuzz": "libFuzzer targets, built only in Linux's checked build (clang)",
    "tests/faults": "the fault script's helper, which needs root, tmpfs mounts and POSIX signals",
    "tests/ui/atspi": "the screen reader's view over AT-SPI, Linux's accessibility bus",
}

SYSTEM_HEADERS = re.compile(
    r"""^\s*\#\s*include\s*[<"](
        (sys|arpa|netinet|linux|asm|bits)/[\w./]+
      | unistd|fcntl|dlfcn|pwd|grp|dirent|termios|poll|spawn|glob|fnmatch|libgen|utime|ftw
      | pthread|semaphore|sched|syslog|iconv|netdb|wordexp|langinfo|mntent|paths
      | io|direct|process|conio|share
      | windows|winbase|windef|winnt|winerror|winioctl|winternl|winreg|winuser|winsock2?|ws2tcpip
      | shellapi|shlobj|shlwapi|shobjidl|aclapi|accctrl|sddl|lmcons|userenv|psapi|tlhelp32
      | objbase|combaseapi|knownfolders|ntstatus|fileapi|handleapi|processthreadsapi|synchapi
    )\.h[>"]""",
    re.VERBOSE,
)
PRIVATE_HEADERS = re.compile(r'^\s*#\s*include\s*"core/platform/(WindowsApi|PosixApi|PlatformShared)\.h"')

# Calls that are the system's whatever they are written as, unless they are a member of something
# (file.open(), QFile::open(), ->stat()).
SYSTEM_CALLS = """
    open openat creat stat lstat fstat fstatat statx access faccessat unlink unlinkat rmdir mkdir
    mkdirat readlink readlinkat symlink symlinkat link linkat chmod fchmod fchmodat chown fchown
    lchown flock fcntl ioctl dup dup2 dup3 pread pwrite fsync fdatasync ftruncate truncate opendir
    fdopendir readdir closedir dlopen dlsym dlclose dlerror getpwuid getpwuid_r getpwnam getpwnam_r
    getgrgid getuid geteuid getgid getegid getpid getppid gethostname fork vfork execv execve execvp
    execl waitpid kill localtime_r gmtime_r realpath mkstemp mkfifo popen pclose pipe select poll
    fopen freopen _wfopen _wopen _open _stat _wstat _fstat _setmode _fileno _access _waccess
    _wunlink _wrename _wmkdir _wrmdir
    CreateFileA CreateFileW CreateFile2 DeleteFileA DeleteFileW MoveFileA MoveFileW MoveFileExA
    MoveFileExW ReplaceFileW CopyFileW CopyFileExW GetFileAttributesA GetFileAttributesW
    GetFileAttributesExW SetFileAttributesW FindFirstFileA FindFirstFileW FindFirstFileExW
    FindNextFileW CreateDirectoryW RemoveDirectoryW CreateSymbolicLinkW GetFinalPathNameByHandleW
    LoadLibraryA LoadLibraryW LoadLibraryExW GetModuleFileNameW GetModuleHandleW GetComputerNameW
    GetUserNameW GetCommandLineW CommandLineToArgvW WriteConsoleW FormatMessageW CreateProcessW
    GetTempPathW SystemTimeToTzSpecificLocalTime ShellExecuteW
    SetDefaultDllDirectories CreateToolhelp32Snapshot Process32FirstW Process32NextW OpenProcess
    QueryFullProcessImageNameW ConvertStringSecurityDescriptorToSecurityDescriptorW ConvertSidToStringSidW
    GetSecurityInfo GetNamedSecurityInfoW SetSecurityInfo SetNamedSecurityInfoW CheckTokenMembership
    LookupAccountNameW OpenProcessToken GetTokenInformation CreateWellKnownSid GetVolumeInformationW
    GetVolumePathNameW getgrnam getgrnam_r getgroups statfs renameat2
""".split()
# Calls whose names are common words, or names that the program's own functions may have too
# (ReadFile), the system's only when called from the global scope: "::close(fd)".
GLOBAL_ONLY_CALLS = """
    read write close remove rename exit sleep
    ReadFile WriteFile CloseHandle FindClose GetFileType GetFileSizeEx GetFileInformationByHandle
    GetFileInformationByHandleEx SetFileInformationByHandle FlushFileBuffers LockFileEx UnlockFileEx
    DeviceIoControl GetProcAddress FreeLibrary GetStdHandle GetConsoleMode GetLastError SetLastError
    GetCurrentProcessId WaitForSingleObject SetThreadErrorMode
""".split()

CALL = re.compile(r"(?<![\w.>])(?<!\w::)(::\s*)?(" + "|".join(SYSTEM_CALLS) + r")\s*\(")
GLOBAL_CALL = re.compile(r"(?<![\w.>:])::\s*(" + "|".join(GLOBAL_ONLY_CALLS) + r")\s*\(")
C_FILE_CALL = re.compile(r"\bstd::(rename|fopen|tmpfile|tmpnam)\s*\(")

# What std::filesystem may still be used for outside the layer: its types, which ask nothing.
FILESYSTEM_TYPES = {"path", "file_type", "perms", "perm_options", "copy_options", "directory_options",
                    "filesystem_error", "file_status", "space_info", "file_time_type", "u8path"}
FILESYSTEM_ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*(::)?std\s*::\s*filesystem\s*;")
USING_FILESYSTEM = re.compile(r"\busing\s+namespace\s+(::)?std\s*::\s*filesystem\b")


def strip_comments_and_literals(text):
    """The text with comments, string and character literals blanked out, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if open_paren < 0 or end < 0 else end + len(delimiter) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(c + " " * max(end - i - 2, 0) + (c if end - i >= 2 else ""))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def offences_in(text, check_filesystem, check_headers_and_calls):
    """(line, what) for each offence in one file's text."""
    found = []
    raw_lines = text.split("\n")
    code = strip_comments_and_literals(text)
    aliases = {"fs"} | set(m.group(1) for m in FILESYSTEM_ALIAS.finditer(code))
    filesystem = re.compile(r"\b(?:std\s*::\s*filesystem|" + "|".join(sorted(aliases)) + r")\s*::\s*(\w+)")
    for number, line in enumerate(code.split("\n"), start=1):
        raw = raw_lines[number - 1]
        if check_headers_and_calls:
            # Includes are read from the line as written: the header's name is a literal.
            if SYSTEM_HEADERS.search(raw):
                found.append((number, "system header: " + raw.strip()))
            elif PRIVATE_HEADERS.search(raw):
                found.append((number, "the platform layer's private header: " + raw.strip()))
            for match in CALL.finditer(line):
                found.append((number, "system call: " + match.group(2) + "("))
            for match in GLOBAL_CALL.finditer(line):
                found.append((number, "system call: ::" + match.group(1) + "("))
            for match in C_FILE_CALL.finditer(line):
                found.append((number, "file call of the C library: std::" + match.group(1) + "("))
        if check_filesystem:
            if USING_FILESYSTEM.search(line):
                found.append((number, "using namespace std::filesystem"))
            for match in filesystem.finditer(line):
                if match.group(1) not in FILESYSTEM_TYPES:
                    found.append((number, "std::filesystem::" + match.group(1) + " goes around the platform layer"))
    return found


def checked_files(root):
    """(path relative to root, check std::filesystem, check headers and calls) for each source file."""
    for folder in PRODUCT_FOLDERS + TEST_FOLDERS:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if relative.startswith(PLATFORM_FOLDER + "/"):
                continue
            if folder in TEST_FOLDERS:
                if PER_SYSTEM_FILE.search(path.name) or any(
                        relative.startswith(part + "/") for part in LINUX_ONLY_TESTS):
                    continue
                yield relative, False, True
            else:
                yield relative, True, True


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    offences = []
    for relative, check_filesystem, check_calls in checked_files(root):
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
        for number, what in offences_in(text, check_filesystem, check_calls):
            offences.append(f"{relative}:{number}: {what}")
    if offences:
        print("The platform layer (" + PLATFORM_FOLDER + ") is the only door to the system:", file=sys.stderr)
        for offence in offences:
            print("  " + offence, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
