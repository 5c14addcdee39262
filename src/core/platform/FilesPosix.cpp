// Files and folders on Linux (and any POSIX system with flock and the *at calls).
#include "core/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

#include "core/platform/Paths.h"
#include "core/platform/PlatformShared.h"
#include "core/platform/PosixApi.h"

namespace {

TPathKind KindOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return pkLink;
    return S_ISREG(mode) ? pkFile : S_ISDIR(mode) ? pkFolder : pkOther;
}

bool LockWithin(int handle, std::chrono::milliseconds wait, TSystemError& error)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        error = LastSystemError();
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
bool OpenToEveryone(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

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

TSystemError ReadFilePart(const std::string& fileName, std::uint64_t offset, std::size_t count,
                          std::string& bytes)
{
    bytes.clear();
    TDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return LastSystemError();
    bytes.resize(count);
    std::size_t used = 0;
    while (used < count) {
        const ssize_t n = ::pread(fd.Get(), bytes.data() + used, count - used,
                                  static_cast<off_t>(offset + used));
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

TSystemError FolderNames(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return LastSystemError();
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // readdir gives nullptr both at the end and on a failure; only a failure sets errno.
    const TSystemError error = LastSystemError();
    ::closedir(dir);
    if (error)
        names.clear();
    return error;
}

TPathKind PathKindOf(const std::string& path, TLinks links, TSystemError& error)
{
    struct stat info {};
    const int rc = links == lkFollow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (rc != 0) {
        error = LastSystemError();
        return pkNone;
    }
    error = {};
    return KindOfMode(info.st_mode);
}

TSystemError FileSizeOf(const std::string& path, std::uint64_t& size)
{
    size = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return LastSystemError();
    size = static_cast<std::uint64_t>(info.st_size);
    return {};
}

TSystemError ReadLinkTarget(const std::string& name, std::string& target)
{
    target.clear();
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return LastSystemError();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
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

TSystemError OwnerOf(const std::string& path, TUserIds& owner)
{
    owner = TUserIds();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return LastSystemError();
    owner = {static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_gid)};
    return {};
}

TSystemError FileOwnerOf(const std::string& path, TFileOwner& owner)
{
    owner = TFileOwner();
    TUserIds ids;
    if (const TSystemError error = OwnerOf(path, ids))
        return error;
    owner.Id = std::to_string(ids.User);
    const std::optional<std::string> name = UserNameOf(ids.User);
    owner.Name = name.value_or("");
    owner.Kind = ids.User == 0 ? onAdministrative : name ? onUser : onUnnamed;
    return {};
}

// ---- A folder held open

TOpenFolder::~TOpenFolder()
{
    if (FHandle >= 0)
        ::close(static_cast<int>(FHandle));
}

TSystemError TOpenFolder::Open(const std::string& folder)
{
    // A path handle: what is made in the folder is made by its name there, so only its last name
    // could be a link, and that one is never followed.
    const int handle = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return LastSystemError();
    FPath = folder;
    FHandle = handle;
    return {};
}

TSystemError TOpenFolder::MakeFolder(const std::string& name, bool& existed, TPathKind& inTheWay)
{
    existed = false;
    inTheWay = pkNone;
    const int parent = static_cast<int>(FHandle);
    if (::mkdirat(parent, name.c_str(), 0755) == 0)
        return {};
    const TSystemError error = LastSystemError();
    if (error.Kind != ekExists)
        return error;
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        inTheWay = pkOther;  // taken a moment ago, and gone again
        return error;
    }
    const TPathKind kind = KindOfMode(info.st_mode);
    if (kind == pkFolder) {
        existed = true;
        return {};
    }
    inTheWay = kind;
    return error;
}

TSystemError TOpenFolder::OpenToEveryone(const std::string& name)
{
    const TDescriptor folder(
        ::openat(static_cast<int>(FHandle), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.Valid() || ::fstat(folder.Get(), &info) != 0)
        return LastSystemError();
    if ((info.st_mode & 07777) == 01777)
        return {};
    return ::fchmod(folder.Get(), 01777) == 0 ? TSystemError{} : LastSystemError();
}

// ---- Appending under a lock

namespace {

// Makes sure that a new file's name in its folder survives a power cut too. Some file systems
// cannot flush a folder; the name then goes to the disk with their next commit.
void FlushFolder(const std::string& folder)
{
    const TDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Valid())
        ::fsync(handle.Get());
}

}  // namespace

TAppendResult AppendToFile(const std::string& folder, const std::string& fileName,
                           std::chrono::milliseconds lockWait, const TAppendBytes& bytesFor)
{
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return {aoNoFolder, LastSystemError()};
    if (!S_ISDIR(folderInfo.st_mode))
        return {aoNoFolder, ErrorOfCode(ENOTDIR)};

    const std::string path = folder + PathSeparator + fileName;
    // No link is followed and nothing waits: a FIFO in the file's place refuses at once.
    const TDescriptor file(::open(path.c_str(),
                                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  0644));  // closing it also releases the lock
    if (!file.Valid())
        return {aoFailed, LastSystemError()};
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return {aoFailed, LastSystemError()};
    if (!S_ISREG(info.st_mode))
        return {aoFailed, ErrorOfCode(S_ISDIR(info.st_mode) ? EISDIR : EINVAL)};
    TSystemError error;
    if (!LockWithin(file.Get(), lockWait, error)) {
        const bool busy = error.Code == EWOULDBLOCK || error.Code == EINTR;
        return {aoFailed, error, busy};
    }
    // The size is read under the lock: whoever finds the file empty writes the header.
    if (::fstat(file.Get(), &info) != 0)
        return {aoFailed, LastSystemError()};

    TAppendTarget target;
    target.Size = static_cast<std::uint64_t>(info.st_size);
    target.EndsWithLineBreak = EndsWithLineBreak(file.Get(), info.st_size);
    target.FolderOpenToEveryone = OpenToEveryone(folderInfo);
    target.ForeignFile = info.st_uid != ::geteuid();
    target.Read = [handle = file.Get()](std::uint64_t offset, std::size_t count, std::string& bytes) {
        bytes.assign(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(handle, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                bytes.clear();
                return LastSystemError();
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return TSystemError{};
    };
    const std::optional<std::string> bytes = bytesFor(target);
    if (!bytes)
        return {aoFailed, ErrorOfCode(EACCES)};
    if (bytes->empty())
        return {};
    ssize_t written;
    do
        written = ::write(file.Get(), bytes->data(), bytes->size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(bytes->size())) {
        error = written < 0 ? LastSystemError() : TSystemError{0, ekOther};
        // A full disk or a broken share: take back whatever part of the line went in.
        [[maybe_unused]] const int ignored = ::ftruncate(file.Get(), info.st_size);
        return {aoFailed, error};
    }
    if (const TBeforeFlushSeam seam = BeforeFlushSeam())
        seam(path, target.Size);
    if (::fsync(file.Get()) != 0)
        return {aoFailed, LastSystemError()};
    if (target.Size == 0)
        FlushFolder(folder);
    return {};
}

bool IsNetworkFailure(const TSystemError& error)
{
    switch (error.Code) {
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ENOTCONN:
    case ETIMEDOUT:
    case ESTALE:
    case EREMOTEIO:
        return error.Kind != ekNone;
    default:
        return false;
    }
}

// ---- The user's own folder

namespace {

// The home folder: $HOME where it is an absolute path, else the user database's.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

}  // namespace

TSystemError MakePrivateFolder(const std::string& parent, const std::string& name, bool& existed)
{
    existed = false;
    const std::string path = FolderWithSeparator(parent) + name;
    if (::mkdir(path.c_str(), 0700) == 0)
        return {};
    const TSystemError error = LastSystemError();
    if (error.Kind != ekExists)
        return error;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return LastSystemError();
    if (!S_ISDIR(info.st_mode))
        return error;  // a file in its place
    existed = true;
    return {};
}

TSystemError UserStateFolder(std::string& folder)
{
    folder.clear();
    if (const std::string given = UserStateFolderForTesting(); !given.empty())
        return MakeTestingStateFolder(given, folder);
    // Where the desktop keeps a user's state: $XDG_STATE_HOME when it is an absolute path, else
    // ~/.local/state; the folders it names are made with mode 0700 where they are missing.
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
            return LastSystemError();
    } else {
        const std::string home = HomeFolder();
        if (home.empty())
            return ErrorOfCode(ENOENT);
        bool existed = false;
        if (const TSystemError error = MakePrivateFolder(home, ".local", existed))
            return error;
        if (const TSystemError error = MakePrivateFolder(home + "/.local", "state", existed))
            return error;
        base = home + "/.local/state";
    }
    bool existed = false;
    if (const TSystemError error = MakePrivateFolder(base, "rotanik", existed))
        return error;
    folder = base + "/rotanik";
    return {};
}

TSystemError RemoveFile(const std::string& fileName)
{
    return ::unlink(fileName.c_str()) == 0 ? TSystemError{} : LastSystemError();
}
