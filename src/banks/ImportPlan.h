#pragma once
// Where the questions of an Aiken file will land before anything is written: which question gets
// which number, which file it replaces, and which questions are left out and why. Two ways to
// place them: filling the numbers 0 to 20, which a test draws from (replacing the sample
// questions), or after the level's counter, as the editor would number them. The plan is then
// saved as one step under the settings lock, and only while the level still is as planned.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "banks/AikenImport.h"
#include "core/Questions.h"

namespace banks {

enum class TImportMode {
    FillDrawn,     // numbers 0, 1, ... 20 in the file's order, replacing what stands there
    AfterCounter,  // the counter's number and on
};

struct TPlacedQuestion {
    std::size_t Index = 0;   // the question in TAikenImport::Questions
    int FirstLine = 0;       // where it begins in the Aiken file, from 1
    int32_t Number = 0;
    std::string File;        // its name in the level folder, "nuz5.tx"
    bool Replaces = false;   // a file of that number is there and will be replaced
    // Replaces: what that file holds now, for the teacher to see what goes; nothing when it cannot
    // be read (or is no file).
    std::optional<std::string> ReplacedBytes;
    bool Drawn = false;      // the number is one a test draws from (0 to 20)
};

// A question of the file that will not be written, with the reason (Ukrainian, UTF-8).
struct TImportSkip {
    int Line = 0;
    std::string Reason;
};

enum TPlanStatus : int {
    ipReady,
    ipSettingsNotAFile,    // prog.ini is a folder or another non-file: the counter cannot be known
    ipSettingsUnreadable,  // prog.ini cannot be read: the counter cannot be known
    ipNoLevelFolder,       // the level's folder is missing: nothing can be written
};

struct TImportPlan {
    TLevel Level = lvEasy;
    TImportMode Mode = TImportMode::AfterCounter;
    TPlanStatus Status = ipReady;
    std::string Error;                    // the system's message for a status other than ipReady
    int32_t Counter = 0;                  // the level's counter as read
    bool CounterPresent = false;          // prog.ini holds it at all
    std::vector<TPlacedQuestion> Placed;  // in the file's order
    std::vector<TImportSkip> Skipped;     // in the order of the lines
    int32_t CounterAfter = 0;             // the counter once the plan is saved

    std::size_t ReplacedCount() const;
    std::size_t UndrawnCount() const;  // placed on numbers a test never draws
};

// Plans the import of the sound questions of `import` into the level of the program folder
// `folder` (ending with the path separator). The problems the file's reading found are among the
// skipped. Filling takes at most the 21 numbers 0 to 20; the questions after the 21st are skipped.
TImportPlan PlanImport(const std::string& folder, TLevel level, const TAikenImport& import, TImportMode mode);

enum TImportSaveStatus : int {
    isSaved,
    isChanged,             // the level changed since the plan was made: Fresh is the plan now; nothing written
    isNotReady,            // the plan (or the level now) has a status other than ipReady: Error
    isNothingToSave,       // the plan places no question
    isNoLock,              // the settings lock could not be had: Error; nothing written
    isFileFailed,          // a question file could not be written: Error; the ones before it are saved
    isCounterFailed,       // a file was written but the counter could not go past it: Error
};

// A question file the import replaced whose own rights could not be given to the new file, which
// has only its folder's: its number, and why.
struct TRightsNotKept {
    int32_t Number = 0;
    std::string Reason;
};

struct TImportSave {
    TImportSaveStatus Status = isSaved;
    std::vector<int32_t> Numbers;  // the numbers written, in the plan's order
    std::vector<TRightsNotKept> RightsNotKept;  // among them, replaced files that lost their own rights
    std::size_t Failed = 0;        // isFileFailed, isCounterFailed: the placed question concerned
    std::string Error;
    TImportPlan Fresh;             // isChanged, isNotReady: the plan made under the lock
};

// Saves the plan under the settings lock: made afresh there, it must place every question where
// the teacher saw it and replace only the files, with the contents, the teacher saw; otherwise
// nothing is written and the fresh plan comes back. Each file is written and the counter moved past
// it at once, so a save cut short leaves no file above the counter.
TImportSave SaveImportPlan(const std::string& folder, const TAikenImport& import, const TImportPlan& plan);

}  // namespace banks
