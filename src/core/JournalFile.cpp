#include "core/JournalFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class TFileHandle {
public:
    explicit TFileHandle(int handle) : FHandle(handle) {}
    ~TFileHandle()
    {
        if (FHandle >= 0)
            ::close(FHandle);  // also releases the lock
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FHandle; }

private:
    int FHandle;
};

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
    return ::pread(handle, &last, 1, size - 1) == 1 && last == '\n';
}

bool WriteAll(int handle, const std::string& bytes)
{
    for (;;) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        return written == static_cast<ssize_t>(bytes.size());
    }
}

bool SharedByEveryone(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

std::string ResultsFolderName(const std::string& exeDir)
{
    return exeDir + "Results";
}

TJournalOutcome AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                    std::chrono::milliseconds lockWait)
{
    const std::string folder = ResultsFolderName(exeDir);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        return TJournalOutcome::Off;

    const std::string fileName = folder + "/" + JournalFileName(record.Computer, record.Login);
    // No link is followed and nothing waits: a FIFO in the file's place refuses at once.
    const TFileHandle file(::open(fileName.c_str(),
                                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  0644));
    if (file.Get() < 0)
        return TJournalOutcome::Failed;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return TJournalOutcome::Failed;
    if (SharedByEveryone(folderInfo) && info.st_uid != ::geteuid())
        return TJournalOutcome::Failed;
    if (!LockWithin(file.Get(), lockWait))
        return TJournalOutcome::Failed;
    // The size is read under the lock: whoever finds the file empty writes the header.
    if (::fstat(file.Get(), &info) != 0)
        return TJournalOutcome::Failed;

    std::string bytes;
    if (info.st_size == 0) {
        bytes.append(JournalByteOrderMark);
        bytes += JournalHeader() + "\r\n";
    } else if (!EndsWithLineBreak(file.Get(), info.st_size)) {
        bytes += "\r\n";  // a last line left open (edited by hand) keeps its own line
    }
    bytes += FormatJournalLine(record);
    if (!WriteAll(file.Get(), bytes)) {
        // A full disk or a broken share: take back whatever part of the line went in.
        [[maybe_unused]] const int ignored = ::ftruncate(file.Get(), info.st_size);
        return TJournalOutcome::Failed;
    }
    return TJournalOutcome::Written;
}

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
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);  // an account without an entry is still told apart by its number
}
