#include "core/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when the scope ends, however it ends.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // Returns the errno of a failed close, 0 otherwise.
    int Close()
    {
        if (FFd < 0)
            return 0;
        const int rc = ::close(FFd);
        FFd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int FFd;
};

int WriteAll(int fd, std::string_view bytes, bool& stoppedShort)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0) {
            stoppedShort = true;
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string FolderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

constexpr std::string_view TemporaryMark = ".tmp-";

// A name beside the target that no other writer picks: the target's own name, the process and a
// counter, hidden so that a folder listing of question files never shows it.
// ".<name>.tmp-<pid>-<count>-<attempt>-<hex clock>", which TemporaryTargetName reads back.
std::string TemporaryName(const std::string& fileName, unsigned attempt)
{
    static unsigned counter = 0;
    const std::string folder = FolderOf(fileName);
    const std::string base = fileName.substr(folder.size());
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%u-%llx", static_cast<long>(::getpid()),
                  ++counter, attempt, ticks & 0xFFFFFF);
    return folder + "." + base + suffix;
}

bool AllOf(std::string_view text, bool (*accepted)(char))
{
    return !text.empty() && std::all_of(text.begin(), text.end(), accepted);
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f'); }

// The file a name finally stands for once symbolic links are followed. A teacher may keep prog.ini
// or a question file elsewhere and link to it: the new contents belong in that file, and the link
// must stay a link. Renaming over the link itself would turn it into a plain file and leave the
// real one stale. A link whose target does not exist yet resolves to that target, as an in-place
// write would create it; a chain too long or circular is left for the open to refuse (ELOOP).
std::string FinalTarget(const std::string& fileName)
{
    namespace fs = std::filesystem;
    constexpr int MaxLinks = 40;  // the system's own limit on links followed while resolving a path
    fs::path path = fileName;
    for (int followed = 0; followed < MaxLinks; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error)
            return path.string();
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return path.string();
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return fileName;
}

// Makes the rename durable; a failure here cannot undo the rename and is not reported.
void SyncFolder(const std::string& fileName)
{
    const std::string named = FolderOf(fileName);
    const char* folder = named.empty() ? "." : named.c_str();
    TDescriptor dir(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
        ::fsync(dir.Get());
}

}  // namespace

int ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    TDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return errno;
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
        return errno;
    bytes.assign(first, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof first)
        return 0;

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
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return 0;
}

TReplaceResult ReplaceFileContents(const std::string& name, std::string_view bytes)
{
    const std::string fileName = FinalTarget(name);
    // Refuse what an in-place write would refuse. Opening for writing changes nothing; O_NONBLOCK
    // keeps a FIFO of that name from blocking us.
    mode_t mode = 0666;
    bool keepMode = false;
    {
        TDescriptor existing(
            ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (existing.Valid()) {
            struct stat info {};
            if (::fstat(existing.Get(), &info) == 0) {
                if (!S_ISREG(info.st_mode))
                    return {rsNotCreated, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
                mode = info.st_mode & 07777;
                keepMode = true;
            }
        } else if (errno != ENOENT) {
            return {rsNotCreated, errno};
        }
    }

    // The temporary stays locked from just after its creation until it is renamed or removed:
    // that lock is how a later save tells a live writer's temporary from one that a killed
    // writer left behind (RemoveTemporaryOfDeadWriter). A lock on the open file, not a process
    // number, so it holds for copies on other machines sharing the folder, and it ends with the
    // process however the process ends.
    std::string temporary;
    int fdNumber = -1;
    for (unsigned attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
        temporary = TemporaryName(fileName, attempt);
        fdNumber = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          mode);
        if (fdNumber < 0 && errno != EEXIST)
            return {rsNotCreated, errno};
        if (fdNumber < 0)
            continue;
        // A cleaner that came between the creation and the lock saw an unlocked temporary and
        // removed it; it unlinks while holding the lock, so once ours is granted the link count
        // says whether the file is still ours to rename. A file system without locks gets none.
        struct stat info {};
        if (::flock(fdNumber, LOCK_EX) == 0 && ::fstat(fdNumber, &info) == 0 && info.st_nlink == 0) {
            ::close(fdNumber);
            fdNumber = -1;
        }
    }
    if (fdNumber < 0)
        return {rsNotCreated, EEXIST};
    TDescriptor fd(fdNumber);
    // A second descriptor of the same open file keeps the lock past the close of the first, whose
    // errors still count as write errors, until the rename is done.
    const TDescriptor lockHolder(::dup(fd.Get()));

    auto fail = [&](TReplaceStage stage, int error) {
        fd.Close();
        ::unlink(temporary.c_str());
        return TReplaceResult{stage, error};
    };

    if (keepMode)
        ::fchmod(fd.Get(), mode);  // the umask applied at creation must not narrow an old file's bits
    bool stoppedShort = false;
    if (const int error = WriteAll(fd.Get(), bytes, stoppedShort); error != 0 || stoppedShort)
        return fail(rsNotWritten, error);
    if (::fsync(fd.Get()) != 0)
        return fail(rsNotWritten, errno);
    if (const int error = fd.Close(); error != 0)
        return fail(rsNotWritten, error);
    if (::rename(temporary.c_str(), fileName.c_str()) != 0)
        return fail(rsNotCreated, errno);
    SyncFolder(fileName);
    return {};
}

std::optional<std::string> TemporaryTargetName(std::string_view name)
{
    const std::size_t mark = name.rfind(TemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    // <pid>-<count>-<attempt>-<hex clock>
    std::string_view rest = name.substr(mark + TemporaryMark.size());
    for (int part = 0; part < 3; ++part) {
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !AllOf(rest.substr(0, dash), IsDecimalDigit))
            return std::nullopt;
        rest.remove_prefix(dash + 1);
    }
    if (!AllOf(rest, IsLowerHexDigit))
        return std::nullopt;
    return std::string(name.substr(1, mark - 1));
}

TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale)
{
    struct stat byName {};
    if (::lstat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode))
        return tsUnknown;
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
    if (::lstat(path.c_str(), &again) != 0 || again.st_ino != opened.st_ino ||
        again.st_dev != opened.st_dev)
        return tsUnknown;  // renamed into place or replaced meanwhile: not ours to remove
    return ::unlink(path.c_str()) == 0 ? tsRemoved : tsStale;
}
