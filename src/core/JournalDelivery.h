#pragma once
// Finished tests' rows on their way into the journal: written ahead into the user's pending folder
// (PendingRows.h), appended after whatever waits there from before, each file's rows in the order
// the tests finished, and the pending file removed once every part is in. Runs on the journal's own
// thread (JournalWriter.h); nothing here is for the window's thread.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/AnswerRecord.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/PendingRows.h"
#include "core/platform/Locks.h"

// A finished test as the journal takes it: its journal row and the rows of the questions it asked
// (none for a run without a level). Computer and login are filled in on the way.
struct TFinishedTest {
    TJournalRecord Journal;
    std::vector<TAnswerRecord> Answers;
};

// What the window may say about the journal: nothing at all while all is well.
struct TJournalState {
    int Waiting = 0;         // finished tests of this program folder whose rows wait in the user's folder
    std::string Reason;      // why they wait: the last try's failure, in Ukrainian; empty with none waiting
    int Lost = 0;            // tests of this run of the program whose rows could be neither written nor kept
    std::string LostReason;  // why, in Ukrainian

    bool operator==(const TJournalState&) const = default;
};

struct TJournalOptions {
    std::chrono::milliseconds LockWait = JournalLockWait;
    std::string StateFolder;  // the folder for the pending folder; empty: the user's own (UserStateFolder)
    std::string Computer;     // empty: this computer's name
    std::string Login;        // empty: this user's login
};

class TJournalDelivery {
public:
    TJournalDelivery(std::string exeDir, TJournalOptions options);

    // Appends what waits of this program folder, oldest first, then the test's rows, if one is
    // given. With the journal off (no Results folder) nothing is written or kept anywhere, and
    // what waits from before waits on.
    TJournalState Deliver(std::optional<TFinishedTest> test);

    // The test's rows as they wait: its journal row, then its answers rows, as parts of the two
    // files of this computer and user.
    static TPendingTest PendingOf(const TFinishedTest& test, const std::string& results);

private:
    void LearnNames();

    std::string FExeDir;
    TJournalOptions FOptions;
    bool FNamesKnown = false;
    TPendingFolder FPending;
    int FLost = 0;
    std::string FLostReason;
};

// Why a part could not be appended, in Ukrainian: "файл «pc_olena.csv» зайнятий: …", naming the
// holders where they are known.
std::string JournalFailureText(const std::string& fileName, const TJournalAppend& append,
                               const std::vector<TFileHolder>& holders);

// What the window says while rows wait or were lost, in Ukrainian; empty while all is well.
std::string JournalStateText(const TJournalState& state);
