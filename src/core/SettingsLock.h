#pragma once
// An exclusive advisory lock on the program folder's settings, held through a lock file beside
// prog.ini. Two running copies of the program that share one folder take it around every
// read-modify-write of the question counters, so neither can overwrite the other's increase.
#include <chrono>
#include <stdexcept>
#include <string>

#include "core/platform/Locks.h"

// How long a settings write waits for the lock. A save holds it for a moment; whoever holds it
// longer is no other save, and is named rather than waited for (a student can hold the lock file
// open on purpose).
inline constexpr std::chrono::seconds SettingsLockWait{5};

// Another held the settings lock for longer than the wait. what() says so in Ukrainian (UTF-8),
// naming the holder where the system can tell; the caller adds what was not done.
class ESettingsBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSettingsLock {
public:
    // Waits at most `wait` for the lock. Throws ESettingsBusy when another holds it that long, and
    // EIniWriteError("Unable to write to <settingsFile>") when the lock file can be neither created
    // nor opened: the folder then takes no settings write either, and failing before anything is
    // written leaves no orphan question file.
    TSettingsLock(const std::string& lockFileName, const std::string& settingsFileName,
                  std::chrono::milliseconds wait = SettingsLockWait);

private:
    TFileLock FLock;
};

// "<exeDir>prog.ini.lock": the lock file that guards "<exeDir>prog.ini".
std::string SettingsLockFileName(const std::string& exeDir);

// ESettingsBusy's text: the lock file, how long it was waited for, and who holds it, truthfully
// also where nobody can be named.
std::string SettingsBusyMessage(const std::string& lockFileName, std::chrono::milliseconds waited,
                                const std::vector<TFileHolder>& holders);
