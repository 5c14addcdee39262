#pragma once
// Writes journal rows on a thread of its own.
//
// The program otherwise runs on its one user-interface thread. The journal is the exception on
// purpose: its folder may lie on a network share, and an open, a lock or a write there can hang
// for as long as the share does, which no bound on the window's thread could cut short. So the
// window only hands a finished test over, and this worker (started with the first test, or when
// the window asks it to catch up at the start) appends its rows through TJournalDelivery: rows that
// cannot be appended wait in the user's own folder and go in at the next test, the next start or
// the next retry, and the window learns from State() that they wait and why. The journal never
// stands in the test's way. At the end the owner waits a bounded time for tests still queued; a
// worker stuck on a dead share is then left behind to end with the process, and the rows it held
// wait in the user's folder for the next start.
#include <chrono>
#include <functional>
#include <memory>

#include "core/JournalDelivery.h"

class TJournalWriter {
public:
    // Appends each test's rows to the journal of exeDir, after filling in the computer and the
    // login. While rows wait, they are tried again every retryEvery.
    explicit TJournalWriter(std::string exeDir, TJournalOptions options = {},
                            std::chrono::milliseconds retryEvery = std::chrono::seconds(30));
    // Hands each test to sink instead (tests).
    explicit TJournalWriter(std::function<void(const TFinishedTest&)> sink);
    // Waits at most ExitWait for the tests handed over so far.
    ~TJournalWriter();

    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    static constexpr std::chrono::milliseconds ExitWait{3000};

    // Queues the test and returns at once.
    void Submit(TFinishedTest test);

    // Queues a try of what waits from before (the program's start) and returns at once.
    void CatchUp();

    // What waits, as the last try left it. Never waits for the worker's files.
    TJournalState State() const;

    // Waits until everything handed over has been dealt with, at most `bound`; true when it has.
    bool WaitIdle(std::chrono::milliseconds bound);

private:
    struct TShared;
    void Queue(std::optional<TFinishedTest> job);

    std::shared_ptr<TShared> FShared;
};
