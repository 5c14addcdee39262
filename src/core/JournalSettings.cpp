/*
 * Reads and writes the journal's AskName switch in prog.ini through TProgIni; a write holds the
 * settings lock while it runs.
 */
#include "core/JournalSettings.h"

#include "core/ProgIni.h"
#include "core/SettingsLock.h"
#include "core/StaleTemporaries.h"

bool ReadAskName(const std::string& exeDir)
{
    return TProgIni(exeDir + "prog.ini").ReadNumber(JournalSection, AskNameKey, 0) != 0;
}

void WriteAskName(const std::string& exeDir, bool on)
{
    const TProgIni ini(exeDir + "prog.ini");
    // The lock is taken before old temporaries are removed and the entry is written, and held
    // until the function returns.
    const TSettingsLock lock(SettingsLockFileName(exeDir), ini.FileName());
    RemoveStaleTemporaries(exeDir);  // what saves killed earlier left behind
    ini.WriteNumber(JournalSection, AskNameKey, on ? 1 : 0);
}
