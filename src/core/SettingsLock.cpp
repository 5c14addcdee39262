#include "core/SettingsLock.h"

#include "core/Errors.h"

TSettingsLock::TSettingsLock(const std::string& lockFileName, const std::string& settingsFileName)
{
    if (FLock.Acquire(lockFileName))
        throw EIniWriteError("Unable to write to " + settingsFileName);
}

std::string SettingsLockFileName(const std::string& exeDir)
{
    return exeDir + "prog.ini.lock";
}
