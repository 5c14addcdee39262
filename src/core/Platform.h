#pragma once
// Everything the program and its tools ask of the operating system, behind one interface. Each
// system has its own implementation file, PlatformPosix.cpp and PlatformWindows.cpp, and the build
// takes the one for its target; PlatformShared.cpp holds what is built the same way on both from
// the parts below.
//
// Names and paths are UTF-8 throughout. Windows gets them as UTF-16 through its wide functions, so
// a program folder such as "C:\Users\Вчитель\Робочий стіл\Тести 5-А" works for every read and
// write; its narrow C library functions, and std::filesystem::path made from a std::string, would
// take them in the ANSI code page and lose the letters. Anything that goes through
// std::filesystem therefore makes its paths with PathFromUtf8 and reads them back with
// Utf8FromPath.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Errors

// The few kinds of failure that callers tell apart; anything else is ekOther.
enum TErrorKind : int {
    ekNone,
    ekNotFound,   // no such file or folder, or a folder on the way is missing
    ekIsFolder,   // a folder stands where a file was expected
    ekNotFolder,  // a file stands where a folder was expected
    ekExists,     // the name is taken
    ekDenied,     // no permission, a read-only file, or a file another program holds
    ekNotEmpty,   // the folder to remove still holds something
    ekOther,
};

// A failure in the system's own terms: its code (errno on Linux, GetLastError() on Windows), from
// which the message comes, and the kind that callers act on.
struct TSystemError {
    int Code = 0;
    TErrorKind Kind = ekNone;

    explicit operator bool() const { return Kind != ekNone; }
};

// The error of the system call that failed last on this thread.
TSystemError LastSystemError();

// A failure the program finds itself, in the code the system uses for that kind: a folder where a
// file should be is EISDIR on Linux and ERROR_ACCESS_DENIED on Windows, as an open would say.
TSystemError SystemErrorOfKind(TErrorKind kind);

// The system's own text for an error code, in UTF-8 and in the system's language, as it gives it
// (SystemReason in Errors.h trims it for the messages).
std::string SystemErrorText(int code);

// ---- Paths

// '/' on Linux, '\\' on Windows: what the program puts between a folder and a name.
extern const char PathSeparator;

// Whether c separates a path's parts: '/' on Linux; '\\' and '/' on Windows.
bool IsPathSeparator(char c);

// "/usr/lib/rotanik" on Linux; "C:\Tests", "C:/Tests" or "\\server\share\Tests" on Windows.
bool IsAbsolutePath(std::string_view path);

// The folder with the separator that every name of the program folder is built on: folder itself
// when it already ends with one, "." and the separator for an empty folder.
std::string FolderWithSeparator(std::string folder);

// The last part of a path: what follows its last separator.
std::string FileNamePart(std::string_view path);

// std::filesystem::path from a UTF-8 text and back, without any detour through a code page. Inline,
// so that the clip module, which links nothing of the core, has them too.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// ---- Files and folders

// Reads every byte of the file into bytes. A folder where the file should be gives ekIsFolder.
TSystemError ReadWholeFile(const std::string& fileName, std::string& bytes);

// The names in a folder (no "." or ".."), in the order the system lists them; none when it cannot
// be listed.
std::vector<std::string> FolderNames(const std::string& folder);

// Whether path is a folder, or a link to one.
bool IsFolder(const std::string& path);

// What stands at a path, links followed: nothing that can be looked at, a regular file, a folder,
// or anything else: a device (/dev/null, or NUL in any folder on Windows), a pipe. Reading
// anything else could hang or give bytes that are no file's.
enum TPathKind : int { pkNone, pkFile, pkFolder, pkOther };
TPathKind PathKindOf(const std::string& path);

// Removes a folder that is empty; ekNotEmpty (or ekExists, which some systems say) when it is not.
// A link in the folder's place is never followed.
TSystemError RemoveEmptyFolder(const std::string& folder);

// Whether this user may add files to the folder at path, or append to the file at path.
TSystemError CheckWriteAccess(const std::string& path);

// ---- Replacing a file: the steps of ReplaceFileContents (FileIo.h)

// What a file being replaced has that its replacement keeps: its permission bits on Linux, its
// hidden, system and archive attributes on Windows.
struct TFileTraits {
    bool Exists = false;
    unsigned Bits = 0;
};

// The file that fileName finally stands for once symbolic links are followed: the file a save
// replaces. A teacher's files may lie elsewhere and be reached through links of the same names, as
// the installed program has them; the new contents belong in the file a link leads to, and the
// link stays a link. A link whose target does not exist yet resolves to that target, as a write in
// place would create it; a relative target counts from the link's own folder. A chain too long or
// circular is given back as it is, for the open to refuse. Links to folders on the way (Windows'
// junctions among them) stay in the name: a file made beside the final name lies where it lies.
std::string FinalLinkTarget(const std::string& fileName);

// Looks at the file that is to be replaced and refuses what writing it in place would refuse: a
// folder, a file this user may not write (on Windows also a read-only one), anything that is no
// plain file. A missing file is no error. Opening for writing changes nothing.
TSystemError ProbeReplaceTarget(const std::string& fileName, TFileTraits& traits);

// A new file written beside the one it will replace. From its creation until it is moved over
// its target it counts as a live writer's file, which no sweep of stale temporaries takes
// (InspectTemporary), on this computer or on another one sharing the folder. A file that is never
// moved into place is removed when the object goes.
class TTemporaryFile {
public:
    TTemporaryFile();
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Creates fileName, which must not exist (ekExists: take another name), with the traits of
    // the file it will replace.
    TSystemError Create(const std::string& fileName, const TFileTraits& like);
    // A write that stops short without the system naming an error gives ekOther with code 0.
    TSystemError Write(std::string_view bytes);
    // Puts every byte on the disk; a failure here is a failure of the write.
    TSystemError Finish();
    // Renames the file over target, and makes the rename itself durable. ekNotFound when the file
    // itself is gone: on Windows a sweep may take it in the moment between its close and the
    // rename, and the whole write is then done again.
    TSystemError MoveOver(const std::string& target);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

enum TTemporaryState : int {
    tsLive,     // a running writer still holds it
    tsStale,    // its writer is gone (killed between creating it and renaming it)
    tsRemoved,  // it was stale and is gone now
    tsUnknown,  // not a regular file, not readable, or the file system cannot tell
};

// Tells whether the temporary file at path still belongs to a running writer and, when asked,
// removes it if it does not. A running writer's file is never removed, whatever computer it runs
// on; that the system refuses to remove a file because it is open is the sign of a live writer,
// never an error.
TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale);

// ---- Locks

// An exclusive lock through a lock file, created when missing, held from Acquire until the object
// goes; it holds between computers that share the folder over the network. A lock file that this
// user may only read is locked all the same.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Waits until the lock is had.
    TSystemError Acquire(const std::string& lockFileName);

private:
    std::intptr_t FHandle = -1;
};

// Why a lock file cannot be created or opened for writing; none when it can.
TSystemError LockFileProblem(const std::string& lockFileName);

// ---- Appending to the results journal

enum TAppendOutcome : int {
    aoAppended,  // the bytes are in the file
    aoNoFolder,  // the folder is not there (or is no folder): nothing was written or created
    aoFailed,    // the file could not be written; it holds what it held before
};

// Appends to folder + separator + fileName, creating the file when missing, in one write under an
// exclusive lock on the file waited for at most lockWait, so that two writers never interleave.
// bytesFor gets the file's size and whether its last byte is a line break, both read under the
// lock, and gives what to append. A write that stops short is cut back off. Nothing but a regular
// file is written, no link is followed, and nothing waits for a reader; in a folder that everybody
// may write to (Linux's sticky shared folder) the file must also be the user's own, so that nobody
// can have another user's rows land in a file they control.
TAppendOutcome AppendToFile(const std::string& folder, const std::string& fileName,
                            std::chrono::milliseconds lockWait,
                            const std::function<std::string(std::uint64_t size, bool endsWithLineBreak)>& bytesFor);

// ---- The computer, the user and the clock

// The computer's name and the login name of the user running the program, UTF-8.
std::string CurrentComputerName();
std::string CurrentLoginName();

// A moment as the local clock shows it, with the local offset from UTC at that moment.
struct TLocalTime {
    int Year = 1970;
    int Month = 1;  // 1 to 12
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    long OffsetSeconds = 0;  // east of UTC is positive
};
TLocalTime LocalTimeOf(std::time_t moment);

// ---- The program and its modules

// The folder of the running executable, ending with the separator.
std::string ExecutableFolder();

// The running process's number, which tells its temporary files apart from other processes'.
unsigned long CurrentProcessId();

// ".so" on Linux, ".dll" on Windows.
extern const std::string_view ModuleFileSuffix;

// Loads the module at an absolute path, binding everything at once, and never searching for it or
// for what it needs in the current folder; nullptr when it cannot be loaded. A module stays loaded
// while the program runs unless it is given back with UnloadModule.
// An entry is found by its name and comes back as the general function type, to be cast to its
// own.
using TModuleEntry = void (*)();
void* LoadModule(const std::string& absolutePath);
TModuleEntry ModuleEntry(void* module, const char* name);
void UnloadModule(void* module);

// ---- Sound

// Whether the machine has a sound card at all; nullopt where the system cannot tell at no cost.
std::optional<bool> MachineHasSoundCard();
