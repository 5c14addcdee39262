#pragma once
// An exclusive advisory lock on the program folder's settings, held through a lock file beside
// prog.ini. Two running copies of the program that share one folder take it around every
// read-modify-write of the question counters, so neither can overwrite the other's increase.
#include <string>

#include "core/platform/Locks.h"

class TSettingsLock {
public:
    // Blocks until the lock is had. Throws EIniWriteError("Unable to write to <settingsFile>")
    // when the lock file can be neither created nor opened: the folder then takes no settings
    // write either, and failing before anything is written leaves no orphan question file.
    TSettingsLock(const std::string& lockFileName, const std::string& settingsFileName);

private:
    TFileLock FLock;
};

// "<exeDir>prog.ini.lock": the lock file that guards "<exeDir>prog.ini".
std::string SettingsLockFileName(const std::string& exeDir);
