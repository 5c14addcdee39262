/*
 * Takes the settings lock before one step of the teacher's writes, sweeps what interrupted saves
 * left behind, and, when asked, checks that prog.ini can be read. Failures are reported through
 * Problem and Error rather than thrown, and the lock is held for as long as the guard lives.
 * WriteLevelCounter writes counters the way the editor does and is meant to run under that lock.
 */
#include "banks/SettingsGuard.h"

#include <array>

#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/StaleTemporaries.h"
#include "core/platform/Files.h"

namespace banks {

TSettingsGuard::TSettingsGuard(const std::string& folder, bool readsCounters)
{
    const std::string settings = folder + "prog.ini";
    try {
        // If the lock cannot be had, the guard returns at once: neither the sweep nor the read
        // check runs.
        FLock.emplace(SettingsLockFileName(folder), settings);
    } catch (const EIniWriteError& error) {
        Problem = gpNoLock;
        Error = error.what();
        return;
    }
    RemoveStaleTemporaries(folder);
    if (readsCounters)
        Problem = CheckSettingsReadable(folder, Error);
}

TGuardProblem CheckSettingsReadable(const std::string& folder, std::string& error)
{
    const std::string settings = folder + "prog.ini";
    // What is no file is not even opened: a named pipe would block the read.
    const TPathKind kind = PathKindOf(settings);
    // Only a missing path or a file goes on to the read.
    if (kind == pkFolder || kind == pkOther) {
        error = "Unable to write to " + settings;
        return gpSettingsNotAFile;
    }
    std::string bytes;
    // A missing prog.ini is fine and yields gpNone; any other read failure is reported.
    if (const TSystemError failure = ReadWholeFile(settings, bytes); failure && failure.Kind != ekNotFound) {
        error = "Cannot open file \"" + settings + "\". " + SystemReason(failure);
        return gpSettingsUnreadable;
    }
    return gpNone;
}

void WriteLevelCounter(const std::string& folder, TLevel level, int32_t value)
{
    constexpr std::string_view section = "NUMBERS";
    const TProgIni ini(folder + "prog.ini");
    // allThere turns false as soon as any level's counter key is missing.
    bool allThere = true;
    std::array<int32_t, AllLevels.size()> counters{};
    for (const TLevel each : AllLevels) {
        allThere = allThere && ini.ReadText(section, LevelInfo(each).CounterKey).has_value();
        counters[each] = ini.ReadNumber(section, LevelInfo(each).CounterKey, 0);
    }
    // Only the level's own value is written when all four keys were present; otherwise all four
    // are written, the missing ones as 0 and the others unchanged.
    counters[level] = value;
    for (const TLevel each : AllLevels)
        if (each == level || !allThere)
            ini.WriteNumber(section, LevelInfo(each).CounterKey, counters[each]);
}

}  // namespace banks
