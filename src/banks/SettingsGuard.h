#pragma once
// The settings lock taken for one step of the teacher's writes, and what stands in its way. The
// lock is the editor's own (prog.ini.lock), so a step holding it and the editor's save follow each
// other and never interleave.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Questions.h"
#include "core/SettingsLock.h"

namespace banks {

enum TGuardProblem : int {
    gpNone,
    gpNoLock,              // the lock file could be neither created nor opened
    gpSettingsNotAFile,    // a folder or other non-file stands in prog.ini's place
    gpSettingsUnreadable,  // prog.ini is there and cannot be read
};

// Whether prog.ini can be read for its counters: a file that can be read, or none at all.
TGuardProblem CheckSettingsReadable(const std::string& folder, std::string& error);

// Writes the level's counter as the editor writes counters: all four the first time prog.ini gets
// them, so that the file then holds them all; only the level's own after that. Throws
// EIniWriteError. Called with the lock held.
void WriteLevelCounter(const std::string& folder, TLevel level, int32_t value);

class TSettingsGuard {
public:
    // Takes the lock of the program folder `folder` (ending with the path separator), waiting for
    // it, and sweeps what killed saves left behind. With readsCounters, prog.ini must also be a
    // file that can be read (or be missing): a counter read from a prog.ini that cannot be read
    // would be 0, and a step going by it would write over the files the counter stood past.
    TSettingsGuard(const std::string& folder, bool readsCounters);

    TGuardProblem Problem = gpNone;
    std::string Error;  // the system's message for the problem

private:
    std::optional<TSettingsLock> FLock;
};

}  // namespace banks
