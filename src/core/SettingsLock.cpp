/*
 * Turns the outcome of taking the settings lock file into the caller's error, and builds the
 * Ukrainian text for the busy case.
 */
#include "core/SettingsLock.h"

#include "core/Errors.h"
#include "core/FileHolders.h"

TSettingsLock::TSettingsLock(const std::string& lockFileName, const std::string& settingsFileName,
                             std::chrono::milliseconds wait)
{
    const TLockResult result = FLock.Acquire(lockFileName, wait);
    switch (result.Outcome) {
    case loHad:
        return;
    case loBusy:
        throw ESettingsBusy(SettingsBusyMessage(lockFileName, wait, FileHolders(lockFileName)));
    // A failure to take the lock, like any outcome not handled above, leaves the switch and throws
    // EIniWriteError.
    case loFailed:
        break;
    }
    throw EIniWriteError("Unable to write to " + settingsFileName);
}

std::string SettingsLockFileName(const std::string& exeDir)
{
    return exeDir + "prog.ini.lock";
}

std::string SettingsBusyMessage(const std::string& lockFileName, std::chrono::milliseconds waited,
                                const std::vector<TFileHolder>& holders)
{
    std::string text = "Налаштування програми зараз зайняті: файл блокування «" + lockFileName + "» довше ніж " +
                       WaitedText(waited) + " утримує ";
    // When the system names no holder, the text still says that another program holds the file,
    // here or on another computer.
    if (holders.empty())
        text += "інша програма — на цьому комп'ютері чи на іншому, що працює з тією самою папкою програми; "
                "яка саме, система не повідомляє.";
    else
        text += DescribeHolders(holders) + ".";
    return text;
}
