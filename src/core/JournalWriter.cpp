#include "core/JournalWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Everything the worker touches lives here, held by the owner and by the worker alike, so that a
// worker left behind at the end never reaches into a destroyed object.
struct TJournalWriter::TShared {
    // Deals with one job (a test, or nothing: a catch-up) and says what waits after it.
    std::function<TJournalState(std::optional<TFinishedTest>&)> Deliver;
    std::chrono::milliseconds RetryEvery{0};  // 0: no retries
    mutable std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::optional<TFinishedTest>> Queue;
    TJournalState State;
    bool Busy = false;  // a job has been taken from the queue and is being dealt with
    bool Stopping = false;
    bool Started = false;
    std::thread Worker;

    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            const auto due = [this] { return Stopping || !Queue.empty(); };
            if (State.Waiting > 0 && RetryEvery.count() > 0) {
                if (!Changed.wait_for(lock, RetryEvery, due))
                    Queue.emplace_back();  // time for another try of what waits
            } else {
                Changed.wait(lock, due);
            }
            if (Queue.empty())
                return;  // stopping, and nothing left
            std::optional<TFinishedTest> job = std::move(Queue.front());
            Queue.pop_front();
            Busy = true;
            lock.unlock();
            std::optional<TJournalState> after;
            try {
                after = Deliver(job);
            } catch (...) {
                // Out of memory or the like: what was kept ahead still waits for the next try.
            }
            lock.lock();
            if (after)
                State = std::move(*after);
            Busy = false;
            Changed.notify_all();
        }
    }
};

TJournalWriter::TJournalWriter(std::string exeDir, TJournalOptions options, std::chrono::milliseconds retryEvery)
    : FShared(std::make_shared<TShared>())
{
    auto delivery = std::make_shared<TJournalDelivery>(std::move(exeDir), std::move(options));
    FShared->Deliver = [delivery](std::optional<TFinishedTest>& job) { return delivery->Deliver(std::move(job)); };
    FShared->RetryEvery = retryEvery;
}

TJournalWriter::TJournalWriter(std::function<void(const TFinishedTest&)> sink) : FShared(std::make_shared<TShared>())
{
    FShared->Deliver = [sink = std::move(sink)](std::optional<TFinishedTest>& job) {
        if (job)
            sink(*job);
        return TJournalState();
    };
}

TJournalWriter::~TJournalWriter()
{
    {
        std::lock_guard lock(FShared->Mutex);
        if (!FShared->Started)
            return;
    }
    const bool done = WaitIdle(ExitWait);
    {
        std::lock_guard lock(FShared->Mutex);
        FShared->Stopping = true;
    }
    FShared->Changed.notify_all();
    if (done)
        FShared->Worker.join();
    else
        FShared->Worker.detach();
}

void TJournalWriter::Queue(std::optional<TFinishedTest> job)
{
    std::lock_guard lock(FShared->Mutex);
    FShared->Queue.push_back(std::move(job));
    if (!FShared->Started) {
        try {
            FShared->Worker = std::thread([shared = FShared] { shared->Run(); });
            FShared->Started = true;
        } catch (const std::system_error&) {
            // No thread to be had: the job stays queued and the next one tries again.
            return;
        }
    }
    FShared->Changed.notify_all();
}

void TJournalWriter::Submit(TFinishedTest test)
{
    Queue(std::move(test));
}

void TJournalWriter::CatchUp()
{
    Queue(std::nullopt);
}

TJournalState TJournalWriter::State() const
{
    std::lock_guard lock(FShared->Mutex);
    return FShared->State;
}

bool TJournalWriter::WaitIdle(std::chrono::milliseconds bound)
{
    std::unique_lock lock(FShared->Mutex);
    if (!FShared->Started)
        return FShared->Queue.empty();
    return FShared->Changed.wait_for(lock, bound, [this] { return FShared->Queue.empty() && !FShared->Busy; });
}
