// The platform interface on Linux (and any POSIX system with flock and /proc).
#include "core/Platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TSystemError ErrorOfCode(int code)
{
    switch (code) {
    case 0:
        return {};
    case ENOENT:
        return {code, ekNotFound};
    case EISDIR:
        return {code, ekIsFolder};
    case ENOTDIR:
        return {code, ekNotFolder};
    case EEXIST:
        return {code, ekExists};
    case EACCES:
    case EPERM:
        return {code, ekDenied};
    case ENOTEMPTY:
        return {code, ekNotEmpty};
    default:
        return {code, ekOther};
    }
}

// Closes the descriptor when the scope ends, however it ends.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // The error of a failed close; none otherwise.
    TSystemError Close()
    {
        if (FFd < 0)
            return {};
        const int rc = ::close(FFd);
        FFd = -1;
        return rc == 0 ? TSystemError{} : LastSystemError();
    }

private:
    int FFd;
};

// Every byte, or the error; a write that takes nothing without an error gives ekOther with code 0.
TSystemError WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastSystemError();
        }
        if (n == 0)
            return {0, ekOther};
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::string FolderOf(const std::string& fileName)
{
    return fileName.substr(0, fileName.size() - FileNamePart(fileName).size());
}

// Makes a rename durable; a failure here cannot undo the rename and is not reported.
void SyncFolder(const std::string& fileName)
{
    const std::string named = FolderOf(fileName);
    const char* folder = named.empty() ? "." : named.c_str();
    const TDescriptor dir(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
        ::fsync(dir.Get());
}

bool LockWithin(int handle, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool EndsWithLineBreak(int handle, off_t size)
{
    char last = 0;
    return size > 0 && ::pread(handle, &last, 1, size - 1) == 1 && last == '\n';
}

// A folder that everybody may write to, with the sticky bit: the installed journal's folder.
bool SharedByEveryone(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

// ---- Errors

TSystemError LastSystemError()
{
    return ErrorOfCode(errno);
}

TSystemError SystemErrorOfKind(TErrorKind kind)
{
    switch (kind) {
    case ekNone:
        return {};
    case ekNotFound:
        return ErrorOfCode(ENOENT);
    case ekIsFolder:
        return ErrorOfCode(EISDIR);
    case ekNotFolder:
        return ErrorOfCode(ENOTDIR);
    case ekExists:
        return ErrorOfCode(EEXIST);
    case ekDenied:
        return ErrorOfCode(EACCES);
    case ekNotEmpty:
        return ErrorOfCode(ENOTEMPTY);
    case ekOther:
        break;
    }
    return ErrorOfCode(EIO);
}

std::string SystemErrorText(int code)
{
    return std::strerror(code);
}

// ---- Paths

extern const char PathSeparator = '/';

bool IsPathSeparator(char c)
{
    return c == '/';
}

bool IsAbsolutePath(std::string_view path)
{
    return path.starts_with('/');
}

// ---- Files and folders

TSystemError ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    TDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return LastSystemError();
    // Files here are small and read often (one question file per question shown), so the common
    // case is one read into a buffer on the stack: a regular file hands over everything up to the
    // amount asked for and gives less only at its end. Only a file that fills the buffer costs a
    // look at its size and further reads. A folder fails the read with EISDIR.
    char first[16384];
    ssize_t n;
    do
        n = ::read(fd.Get(), first, sizeof first);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return LastSystemError();
    bytes.assign(first, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof first)
        return {};

    struct stat info {};
    const std::size_t size =
        ::fstat(fd.Get(), &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    std::size_t used = bytes.size();
    bytes.resize(std::max(size + 1, used * 2));
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        n = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const TSystemError error = LastSystemError();
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return {};
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

TPathKind PathKindOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return pkNone;
    return S_ISREG(info.st_mode) ? pkFile : S_ISDIR(info.st_mode) ? pkFolder : pkOther;
}

TSystemError RemoveEmptyFolder(const std::string& folder)
{
    // rmdir never follows a link in the folder's place, so only the folder itself can go.
    return ::rmdir(folder.c_str()) == 0 ? TSystemError{} : LastSystemError();
}

TSystemError CheckWriteAccess(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return LastSystemError();
    // Adding a file to a folder takes the right to write it and to pass through it.
    const int wanted = S_ISDIR(info.st_mode) ? W_OK | X_OK : W_OK;
    return ::access(path.c_str(), wanted) == 0 ? TSystemError{} : LastSystemError();
}

// ---- Replacing a file

std::string FinalLinkTarget(const std::string& fileName)
{
    namespace fs = std::filesystem;
    constexpr int MaxLinks = 40;  // the system's own limit on links followed while resolving a path
    fs::path path = PathFromUtf8(fileName);
    for (int followed = 0; followed < MaxLinks; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error)
            return Utf8FromPath(path);
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return Utf8FromPath(path);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return fileName;
}

TSystemError ProbeReplaceTarget(const std::string& fileName, TFileTraits& traits)
{
    traits = TFileTraits();
    // O_NONBLOCK keeps a FIFO of that name from blocking us.
    const TDescriptor existing(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!existing.Valid())
        return errno == ENOENT ? TSystemError{} : LastSystemError();
    struct stat info {};
    if (::fstat(existing.Get(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return ErrorOfCode(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        traits.Exists = true;
        traits.Bits = info.st_mode & 07777;
    }
    return {};
}

// The temporary stays locked from just after its creation until it is renamed or removed: that
// lock is how a later save tells a live writer's temporary from one that a killed writer left
// behind (InspectTemporary). A lock on the open file, not a process number, so it holds for copies
// on other machines sharing the folder, and it ends with the process however the process ends.
struct TTemporaryFile::TImpl {
    std::string Name;  // empty until a file is created
    int Fd = -1;
    // A second descriptor of the same open file keeps the lock past the close of the first, whose
    // errors still count as write errors, until the rename is done.
    int LockHolder = -1;
    bool Placed = false;

    void Drop()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
        if (!Name.empty() && !Placed)
            ::unlink(Name.c_str());  // with the lock still held, as a sweep removes
        if (LockHolder >= 0)
            ::close(LockHolder);
        LockHolder = -1;
        Name.clear();
        Placed = false;
    }
};

TTemporaryFile::TTemporaryFile() : FImpl(std::make_unique<TImpl>()) {}

TTemporaryFile::~TTemporaryFile()
{
    FImpl->Drop();
}

TSystemError TTemporaryFile::Create(const std::string& fileName, const TFileTraits& like)
{
    FImpl->Drop();
    const mode_t mode = like.Exists ? static_cast<mode_t>(like.Bits) : 0666;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return LastSystemError();
    // A cleaner that came between the creation and the lock saw an unlocked temporary and removed
    // it; it unlinks while holding the lock, so once ours is granted the link count says whether
    // the file is still ours to rename. A file system without locks gets none.
    struct stat info {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink == 0) {
        ::close(fd);
        return ErrorOfCode(EEXIST);
    }
    FImpl->Name = fileName;
    FImpl->Fd = fd;
    FImpl->LockHolder = ::dup(fd);
    if (like.Exists)
        ::fchmod(fd, mode);  // the umask applied at creation must not narrow an old file's bits
    return {};
}

TSystemError TTemporaryFile::Write(std::string_view bytes)
{
    return WriteAll(FImpl->Fd, bytes);
}

TSystemError TTemporaryFile::Finish()
{
    if (::fsync(FImpl->Fd) != 0)
        return LastSystemError();
    const int fd = FImpl->Fd;
    FImpl->Fd = -1;
    return ::close(fd) == 0 ? TSystemError{} : LastSystemError();
}

TSystemError TTemporaryFile::MoveOver(const std::string& target)
{
    if (::rename(FImpl->Name.c_str(), target.c_str()) != 0)
        return LastSystemError();
    FImpl->Placed = true;
    SyncFolder(target);
    return {};
}

TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale)
{
    struct stat byName {};
    if (::lstat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode))
        return tsUnknown;
    const TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || opened.st_ino != byName.st_ino ||
        opened.st_dev != byName.st_dev)
        return tsUnknown;
    // A live writer holds an exclusive lock until its rename. Looking needs only a shared lock;
    // removing takes an exclusive one and unlinks while holding it, which is what a writer that
    // created the file a moment ago and is still waiting for its lock relies on.
    if (::flock(fd.Get(), (removeWhenStale ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? tsLive : tsUnknown;
    if (!removeWhenStale)
        return tsStale;
    struct stat again {};
    if (::lstat(path.c_str(), &again) != 0 || again.st_ino != opened.st_ino || again.st_dev != opened.st_dev)
        return tsUnknown;  // renamed into place or replaced meanwhile: not ours to remove
    return ::unlink(path.c_str()) == 0 ? tsRemoved : tsStale;
}

// ---- Locks

namespace {

int OpenLockFile(const std::string& lockFileName)
{
    int handle = ::open(lockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (handle < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock file made by another user of a shared folder: a read-only handle locks as well.
        handle = ::open(lockFileName.c_str(), O_RDONLY | O_CLOEXEC);
    }
    return handle;
}

}  // namespace

TFileLock::~TFileLock()
{
    if (FHandle >= 0) {
        const int handle = static_cast<int>(FHandle);
        ::flock(handle, LOCK_UN);
        ::close(handle);
    }
}

TSystemError TFileLock::Acquire(const std::string& lockFileName)
{
    const int handle = OpenLockFile(lockFileName);
    if (handle < 0)
        return LastSystemError();
    while (::flock(handle, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const TSystemError error = LastSystemError();
        ::close(handle);
        return error;
    }
    FHandle = handle;
    return {};
}

TSystemError LockFileProblem(const std::string& lockFileName)
{
    const int handle = ::open(lockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (handle < 0)
        return LastSystemError();
    ::close(handle);
    return {};
}

// ---- Appending to the results journal

TAppendOutcome AppendToFile(const std::string& folder, const std::string& fileName,
                            std::chrono::milliseconds lockWait,
                            const std::function<std::string(std::uint64_t size, bool endsWithLineBreak)>& bytesFor)
{
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        return aoNoFolder;

    const std::string path = folder + PathSeparator + fileName;
    // No link is followed and nothing waits: a FIFO in the file's place refuses at once.
    const TDescriptor file(::open(path.c_str(),
                                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  0644));  // closing it also releases the lock
    if (!file.Valid())
        return aoFailed;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return aoFailed;
    if (SharedByEveryone(folderInfo) && info.st_uid != ::geteuid())
        return aoFailed;
    if (!LockWithin(file.Get(), lockWait))
        return aoFailed;
    // The size is read under the lock: whoever finds the file empty writes the header.
    if (::fstat(file.Get(), &info) != 0)
        return aoFailed;

    const std::string bytes =
        bytesFor(static_cast<std::uint64_t>(info.st_size), EndsWithLineBreak(file.Get(), info.st_size));
    ssize_t written;
    do
        written = ::write(file.Get(), bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(bytes.size())) {
        // A full disk or a broken share: take back whatever part of the line went in.
        [[maybe_unused]] const int ignored = ::ftruncate(file.Get(), info.st_size);
        return aoFailed;
    }
    return aoAppended;
}

// ---- The computer, the user and the clock

std::string CurrentComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::string CurrentLoginName()
{
    const uid_t uid = ::getuid();
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);  // an account without an entry is still told apart by its number
}

TLocalTime LocalTimeOf(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    TLocalTime time;
    time.Year = local.tm_year + 1900;
    time.Month = local.tm_mon + 1;
    time.Day = local.tm_mday;
    time.Hour = local.tm_hour;
    time.Minute = local.tm_min;
    time.Second = local.tm_sec;
    time.OffsetSeconds = local.tm_gmtoff;
    return time;
}

// ---- The program and its modules

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return exe.parent_path().string() + '/';
}

unsigned long CurrentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

extern const std::string_view ModuleFileSuffix = ".so";

void* LoadModule(const std::string& absolutePath)
{
    if (!IsAbsolutePath(absolutePath))
        return nullptr;
    // Bound at once, so a module that lacks a library fails here and not in the middle of a call.
    return ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

TModuleEntry ModuleEntry(void* module, const char* name)
{
    return reinterpret_cast<TModuleEntry>(::dlsym(module, name));
}

void UnloadModule(void* module)
{
    ::dlclose(module);
}

// ---- Sound

std::optional<bool> MachineHasSoundCard()
{
    // The kernel lists each sound card as a numbered line; without any there is only "no soundcards".
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9')
            return true;
    }
    return false;
}
