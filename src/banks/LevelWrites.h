#pragma once
// What a teacher writes into a level beside the editor's own save: a question edited in its own
// file, a question put on a chosen number, a new question on a free number, and the counter set by
// hand. Each is one step under the settings lock, as the editor's save is, and writes the question
// file through the same replace-by-rename; so the program's editor and the teacher's desk sharing
// one program folder can save into one level at the same moment and neither loses anything.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Questions.h"

namespace banks {

enum TWriteStatus : int {
    wsSaved,
    wsInvalid,             // the text is no valid question text (Check says why); nothing written
    wsChanged,             // the file no longer holds what the teacher started from (Current); nothing written
    wsNoFreeNumber,        // no number without a file is left for a new question; nothing written
    wsNoLock,              // the settings lock file could be neither created nor opened; nothing written
    wsSettingsNotAFile,    // a folder or other non-file stands in prog.ini's place; nothing written
    wsSettingsUnreadable,  // prog.ini exists but cannot be read, so the counter is unknown; nothing written
    wsFileFailed,          // the question file could not be read back or written: Error
    wsCounterFailed,       // the question file is written, the counter could not be moved past it: Error
};

struct TWriteResult {
    TWriteStatus Status = wsSaved;
    TQuestionCheck Check = qcValid;     // wsInvalid: the first of the editor's six checks that fails
    int32_t Number = 0;                 // the question's number
    std::string FileName;               // its full name
    std::optional<std::string> Current; // wsChanged: what the file holds now; nothing when it is gone
    int32_t Counter = 0;                // the level's counter after the step
    bool CounterMoved = false;          // the step wrote the counter
    std::string Error;                  // the system's message (file, settings or lock)
    // wsSaved over an existing file whose own rights (given to it apart from its folder) could not
    // be kept on the new file: the system's reason. The question is saved either way.
    std::string RightsNotKept;
};

// What the teacher started from: the file's bytes as they were read, or nothing for a number
// without a file.
using TSeenFile = std::optional<std::string>;

// Writes text (Windows-1251) as question `number` of the level, but only while its file still
// holds what the teacher saw: so a question another copy saved there meanwhile is never written
// over unseen. With overwriteAnyway the file is replaced whatever it holds (a file the teacher
// could not read but chose to replace). The counter is not touched. folder ends with the path
// separator.
TWriteResult SaveQuestionAt(const std::string& folder, TLevel level, int32_t number, std::string_view text,
                            const TSeenFile& seen, bool overwriteAnyway = false);

// The number a new question gets, given what stands on the disk: the first of 0 to 20 without a
// file, so that a gap in what a test draws is filled first; otherwise the counter's number or the
// first number after it without a file, never below 21. Nothing when no number is left.
std::optional<int32_t> FreeQuestionNumber(const std::string& folder, TLevel level, int32_t counter);

// Writes text as a new question on FreeQuestionNumber, chosen under the lock; the counter moves
// past it when it stood at or below it, so that the editor's next save never meets it.
TWriteResult SaveQuestionAtFreeNumber(const std::string& folder, TLevel level, std::string_view text);

// Sets the level's counter, the number the editor gives the next question it saves.
TWriteResult SetLevelCounter(const std::string& folder, TLevel level, int32_t value);

// The level's counter as the editor's next save will read it (0 when absent or no number).
int32_t ReadLevelCounter(const std::string& folder, TLevel level);

}  // namespace banks
