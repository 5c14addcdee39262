// rotanik-bank's own platform needs on Linux.
#include "bank/ToolPlatform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bank/JournalCommands.h"
#include "bank/ResultsPlace.h"

namespace bank {
namespace {

// An open folder that closes itself.
class TFolderHandle {
public:
    // Takes over the descriptor. A negative value, as a failed open returns, is kept so that Get
    // shows the failure and the destructor closes nothing.
    explicit TFolderHandle(int handle) : FHandle(handle) {}
    ~TFolderHandle()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    // Copying is deleted so that one descriptor is never closed twice.
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    int Get() const { return FHandle; }

private:
    int FHandle;
};

}  // namespace

// Everything after the program's name is taken as the bytes stand; an argc of 1 gives an empty
// list.
std::vector<std::string> ToolArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Streams() {}

TLinkState ReadResultsLink(const std::string& name, std::string& target, TSystemError& error)
{
    struct stat info {};
    // lstat looks at the name itself. A name that cannot be examined, or is no symbolic link,
    // counts as no link, and error is left untouched.
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return lkNoLink;
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(name.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            error = LastSystemError();
            return lkUnreadable;
        }
        // readlink adds no terminating zero and cuts a long target to the buffer's size. A result
        // that fills the whole buffer may therefore be cut, so the buffer doubles (256, 512, 1024
        // ...) until the length is strictly smaller.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return lkLink;
        }
        buffer.resize(buffer.size() * 2);
    }
}

TJournalParent::TJournalParent(const TResultsPlace& place) : FParent(place.Parent), FLeaf(place.Leaf) {}

TJournalParent::~TJournalParent()
{
    if (FHandle >= 0)
        ::close(static_cast<int>(FHandle));
}

TSystemError TJournalParent::Open()
{
    // A path handle: the folder is made by its name in its parent, so only its last name could be
    // a link, and that one is never followed.
    const int handle = ::open(FParent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return LastSystemError();
    FHandle = handle;
    return {};
}

TSystemError TJournalParent::MakeFolder(bool& existed, TInTheWay& inTheWay)
{
    existed = false;
    inTheWay = iwNothing;
    const int parent = static_cast<int>(FHandle);
    // 0755 is asked for before the umask applies; Share widens it when the folder is to be open to
    // every user.
    if (::mkdirat(parent, FLeaf.c_str(), 0755) == 0)
        return {};
    const TSystemError error = LastSystemError();
    // Only a taken name is looked into further; any other failure goes back to the caller
    // unchanged.
    if (error.Kind != ekExists)
        return error;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link to a folder count as in the way, not as the folder.
    if (::fstatat(parent, FLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
        existed = true;
        return {};
    }
    // If fstatat itself failed, info stays zeroed, which is no link, so the name is reported as a
    // file.
    inTheWay = S_ISLNK(info.st_mode) ? iwLink : iwFile;
    return error;
}

TJournalParent::TSharing TJournalParent::Share(const std::string& programFolder, TSystemError& error)
{
    struct stat program {};
    if (::stat(programFolder.c_str(), &program) != 0) {
        error = LastSystemError();
        return shFailed;
    }
    // Whether to share depends on the program folder's group and the caller's effective group and
    // user ids, as SharesResultsFolder decides.
    if (!SharesResultsFolder(program.st_gid, ::getegid(), ::geteuid()))
        return shNotNeeded;
    // O_NOFOLLOW makes openat fail when a link stands in the folder's place, so the mode is never
    // changed on what a link points at.
    const TFolderHandle folder(
        ::openat(static_cast<int>(FHandle), FLeaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (folder.Get() < 0 || ::fstat(folder.Get(), &info) != 0) {
        error = LastSystemError();
        return shFailed;
    }
    // 07777 keeps the permission bits together with setuid, setgid and sticky. Only an exact 01777
    // skips fchmod, which a user who does not own the folder could not do.
    if ((info.st_mode & 07777) == 01777)
        return shShared;
    if (::fchmod(folder.Get(), 01777) != 0) {
        error = LastSystemError();
        return shFailed;
    }
    return shShared;
}

}  // namespace bank
