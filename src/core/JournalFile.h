#pragma once
// Appending a row to the results journal. The journal is on while the program folder holds a
// folder named "Results"; without it nothing is written and nothing is created anywhere.
#include <chrono>
#include <string>

#include "core/JournalRecord.h"
#include "core/platform/SystemError.h"

// "<exeDir>Results".
std::string ResultsFolderName(const std::string& exeDir);

enum class TJournalOutcome {
    Written,  // the line is in the file
    Off,      // no Results folder: nothing was written
    Failed,   // the file could not be written; it holds what it held before
};

struct TJournalAppend {
    TJournalOutcome Outcome = TJournalOutcome::Written;
    TSystemError Error;  // Failed: why
};

// Appends the record to Results/<computer>_<login>.csv in one write under an exclusive lock on that
// file, so that a second copy of the program on the same computer cannot interleave its line. A
// new (empty) file first gets the byte-order mark and the header, in the same write. A write that
// stops short is cut back off, so the file never holds half a line. The file must be a regular
// file; in a folder that everybody may write to (the sticky shared folder), it must also belong to
// the user, so that nobody can have another user's rows land in a file they control. The lock is
// waited for at most lockWait.
TJournalAppend AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                   std::chrono::milliseconds lockWait = std::chrono::seconds(5));
