#include "core/SettingsLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/Errors.h"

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

TSettingsLock::TSettingsLock(const std::string& lockFileName, const std::string& settingsFileName)
{
    FHandle = OpenLockFile(lockFileName);
    if (FHandle < 0)
        throw EIniWriteError("Unable to write to " + settingsFileName);
    while (::flock(FHandle, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        ::close(FHandle);
        FHandle = -1;
        throw EIniWriteError("Unable to write to " + settingsFileName);
    }
}

TSettingsLock::~TSettingsLock()
{
    if (FHandle >= 0) {
        ::flock(FHandle, LOCK_UN);
        ::close(FHandle);
    }
}

std::string SettingsLockFileName(const std::string& exeDir)
{
    return exeDir + "prog.ini.lock";
}
