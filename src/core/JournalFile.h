#pragma once
// Appending rows to the results journal. The journal is on while the program folder holds a
// folder named "Results"; without it nothing is written and nothing is created anywhere.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JournalRecord.h"
#include "core/platform/SystemError.h"

// "<exeDir>Results".
std::string ResultsFolderName(const std::string& exeDir);

// The two files a user's rows go to: the journal, one row per finished test, and the answers
// file, one row per question of each such test.
enum TJournalFileKind : char { jkJournal = 'J', jkAnswers = 'A' };

// The header line of a file of that kind, without its line end.
const std::string& HeaderOf(TJournalFileKind kind);

// One file's share of a finished test's rows: whole lines, CR LF each, exactly as they go in.
struct TJournalPart {
    TJournalFileKind Kind = jkJournal;
    std::string FileName;  // the file's name in the Results folder
    std::string Lines;

    bool operator==(const TJournalPart&) const = default;
};

enum class TJournalOutcome {
    Written,  // the lines are in the file (put there now, or found there from an earlier try)
    Off,      // no Results folder: nothing was written
    Failed,   // the lines are not (or not wholly) in the file; the caller keeps them
};

struct TJournalAppend {
    TJournalOutcome Outcome = TJournalOutcome::Written;
    TSystemError Error;         // Failed: why
    bool Busy = false;          // Failed because another program held the file longer than the wait
    bool AlreadyThere = false;  // Written by an earlier try: nothing was added now
};

inline constexpr std::chrono::milliseconds JournalLockWait{5000};

// Appends the part's lines to its file in the Results folder, in one write under an exclusive
// lock on that file (a second copy of the program cannot interleave its lines), flushed to the
// disk. A new (empty) file first gets the byte-order mark and the header, in the same write. The
// file must be a regular file; in a folder that everybody may write to (the sticky shared folder),
// it must also belong to the user, so that nobody can have another user's rows land in a file they
// control.
//
// A part that may have gone in before (mayBeThere: it was tried before, and the program or the
// computer stopped before it learnt how that went) is never written twice: see BytesToAppend.
// A Results folder that cannot be reached for a network's failure is not off: that append fails.
TJournalAppend AppendJournalPart(const std::string& resultsFolder, const TJournalPart& part, bool mayBeThere,
                                 std::chrono::milliseconds lockWait = JournalLockWait);

// The record as a part of its journal file, and appended as AppendJournalPart appends it.
TJournalPart JournalPartOf(const TJournalRecord& record);
TJournalAppend AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                   std::chrono::milliseconds lockWait = JournalLockWait);

// What to append to a file so that it holds `lines` exactly once, at the start of a line, given
// what it holds now: `known` is its bytes from offset `from` to its end (from 0 when it is the
// whole file), out of `size` bytes in all.
// - An empty file gets the byte-order mark and the header first; a file that holds only a part of
//   them (a creation cut short) gets the rest of them.
// - With the whole file known, lines found in it at the start of a line are there already: nothing
//   is added.
// - A file that ends with the beginning of `lines`, at the start of a line, holds an earlier try
//   cut short (a write that stopped, a power cut that kept part of it): the rest is added, so the
//   lines are whole once.
// - Otherwise the lines are added, after a line break where the last line was left open (a
//   person's edit, or a cut that left other bytes, such as the zeros a power cut can leave), so
//   that they start a line of their own and the open line stays apart, to be read as damage.
std::string BytesToAppend(std::string_view header, std::string_view lines, std::string_view known, std::uint64_t from,
                          std::uint64_t size);

// How many bytes of the file's end BytesToAppend needs to see for lines that have not been tried
// before: enough for a cut-short creation, and one before the lines for the start of a line.
std::size_t TailToRead(std::string_view header, std::string_view lines);
