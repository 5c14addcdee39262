// Locks on Linux: flock on a lock file, which holds over NFS and SMB shares as well.
#include "core/platform/Locks.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

#include "core/platform/Files.h"
#include "core/platform/PosixApi.h"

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

std::string LoginOf(uid_t uid)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// The process's name and user, from /proc/<process>/comm and the effective user of its status.
// A system that hides other users' processes (hidepid) leaves them empty.
TFileHolder HolderOf(std::uint32_t process)
{
    TFileHolder holder;
    holder.Process = process;
    const std::string folder = "/proc/" + std::to_string(process) + "/";
    std::string text;
    if (!ReadWholeFile(folder + "comm", text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        holder.Program = text;
    }
    if (!ReadWholeFile(folder + "status", text)) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.starts_with("Uid:"))
                continue;
            std::istringstream ids(line.substr(4));
            unsigned long real = 0, effective = 0;
            if (ids >> real >> effective)
                holder.User = LoginOf(static_cast<uid_t>(effective));
            break;
        }
    }
    return holder;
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

TLockResult TFileLock::Acquire(const std::string& lockFileName, std::chrono::milliseconds wait)
{
    const int handle = OpenLockFile(lockFileName);
    if (handle < 0)
        return {loFailed, LastSystemError()};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(5);
    while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const TSystemError error = LastSystemError();
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(handle);
            return {loFailed, error};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(handle);
            return {loBusy, error};
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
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

std::vector<TFileHolder> FileHolders(const std::string& path)
{
    std::vector<TFileHolder> holders;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return holders;
    // Each granted lock is a line "1: FLOCK  ADVISORY  WRITE 4242 08:02:1311 0 EOF" (a lock waited
    // for has "->" after the number): the kind, its mode, the process (-1 for a lock of an open
    // file description, which names none) and the file as major:minor:inode, the device numbers
    // in hexadecimal.
    std::string text;
    if (ReadWholeFile("/proc/locks", text))
        return holders;
    const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, process, where;
        if (!(fields >> number >> kind) || kind == "->")
            continue;
        if (!(fields >> mode >> access >> process >> where))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream place(where);
        if (!(place >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode) || colon1 != ':' ||
            colon2 != ':')
            continue;
        if (inode != static_cast<unsigned long long>(file.st_ino) || major != ::major(file.st_dev) ||
            minor != ::minor(file.st_dev))
            continue;
        long long id = 0;
        try {
            id = std::stoll(process);
        } catch (const std::exception&) {
            continue;
        }
        if (id <= 0 || static_cast<std::uint32_t>(id) == self)
            continue;
        bool known = false;
        for (const TFileHolder& holder : holders)
            known = known || holder.Process == static_cast<std::uint32_t>(id);
        if (!known)
            holders.push_back(HolderOf(static_cast<std::uint32_t>(id)));
    }
    return holders;
}
