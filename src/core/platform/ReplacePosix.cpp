// Replacing a file on Linux. The temporary stays locked from just after its creation until it is
// renamed or removed: that lock is how a later save tells a live writer's temporary from one that a
// killed writer left behind (InspectTemporary). A lock on the open file, not a process number, so
// it holds for copies on other machines sharing the folder, and it ends with the process however
// the process ends.
#include "core/platform/Replace.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>

#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/PosixApi.h"

namespace {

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

// Makes a rename durable; a failure here cannot undo the rename and is not reported.
void SyncFolder(const std::string& fileName)
{
    const std::string named = fileName.substr(0, fileName.size() - FileNamePart(fileName).size());
    const char* folder = named.empty() ? "." : named.c_str();
    const TDescriptor dir(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
        ::fsync(dir.Get());
}

}  // namespace

std::string FinalLinkTarget(const std::string& fileName)
{
    namespace fs = std::filesystem;
    constexpr int MaxLinks = 40;  // the system's own limit on links followed while resolving a path
    fs::path path = PathFromUtf8(fileName);
    for (int followed = 0; followed < MaxLinks; ++followed) {
        if (PathKindOf(Utf8FromPath(path), lkNoFollow) != pkLink)
            return Utf8FromPath(path);
        std::error_code error;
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

// The second descriptor (FLockHolder) of the same open file keeps the lock past the close of the
// first, whose errors still count as write errors, until the rename is done.
void TTemporaryFile::Drop()
{
    if (FHandle >= 0)
        ::close(static_cast<int>(FHandle));
    FHandle = -1;
    if (!FName.empty() && !FPlaced)
        ::unlink(FName.c_str());  // with the lock still held, as a sweep removes
    if (FLockHolder >= 0)
        ::close(static_cast<int>(FLockHolder));
    FLockHolder = -1;
    FName.clear();
    FPlaced = false;
}

TSystemError TTemporaryFile::Create(const std::string& fileName, const TFileTraits& like)
{
    Drop();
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
    FName = fileName;
    FHandle = fd;
    FLockHolder = ::dup(fd);
    if (like.Exists)
        ::fchmod(fd, mode);  // the umask applied at creation must not narrow an old file's bits
    return {};
}

TSystemError TTemporaryFile::Write(std::string_view bytes)
{
    return WriteAll(static_cast<int>(FHandle), bytes);
}

TSystemError TTemporaryFile::Finish()
{
    const int fd = static_cast<int>(FHandle);
    if (::fsync(fd) != 0)
        return LastSystemError();
    FHandle = -1;
    return ::close(fd) == 0 ? TSystemError{} : LastSystemError();
}

TSystemError TTemporaryFile::KeepRightsOf(const std::string&)
{
    return {};  // the permission bits were given at Create
}

TSystemError TTemporaryFile::MoveOver(const std::string& target)
{
    if (::rename(FName.c_str(), target.c_str()) != 0)
        return LastSystemError();
    FPlaced = true;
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
