// Locks on Linux: flock on a lock file, which holds over NFS and SMB shares as well.
#include "core/platform/Locks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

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
