#pragma once
// Writes journal rows on a thread of its own.
//
// The program otherwise runs on its one user-interface thread. The journal is the exception on
// purpose: its folder may lie on a network share, and an open, a lock or a write there can hang
// for as long as the share does, which no bound on the window's thread could cut short. So the
// window only hands a row over, and this worker (started with the first row, so a program whose
// journal is off never runs it for long) looks for the Results folder, learns the computer's and
// the user's names and appends the row. A row that cannot be written is dropped without a word:
// the journal never stands in the test's way. At the end the owner waits a bounded time for rows
// still queued; a worker stuck on a dead share is then left behind to end with the process.
#include <chrono>
#include <functional>
#include <memory>

#include "core/JournalRecord.h"

class TJournalWriter {
public:
    // Appends each row with AppendJournalRecord to the journal of exeDir, after filling in the
    // computer and the login.
    explicit TJournalWriter(std::string exeDir);
    // Hands each row to sink instead (tests).
    explicit TJournalWriter(std::function<void(const TJournalRecord&)> sink);
    // Waits at most ExitWait for the rows handed over so far.
    ~TJournalWriter();

    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    static constexpr std::chrono::milliseconds ExitWait{3000};

    // Queues the row and returns at once.
    void Submit(TJournalRecord record);

    // Waits until every row handed over has been dealt with, at most `bound`; true when they
    // have.
    bool WaitIdle(std::chrono::milliseconds bound);

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
};
