#include "core/JournalWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/JournalFile.h"
#include "core/platform/Machine.h"

// Everything the worker touches lives here, held by the owner and by the worker alike, so that a
// worker left behind at the end never reaches into a destroyed object.
struct TJournalWriter::TShared {
    std::function<void(TJournalRecord&)> Write;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TJournalRecord> Queue;
    bool Busy = false;      // a row has been taken from the queue and is being written
    bool Stopping = false;
    bool Started = false;
    std::thread Worker;

    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [this] { return Stopping || !Queue.empty(); });
            if (Queue.empty())
                return;  // stopping, and nothing left
            TJournalRecord record = std::move(Queue.front());
            Queue.pop_front();
            Busy = true;
            lock.unlock();
            try {
                Write(record);
            } catch (...) {
                // Out of memory or the like: this row is lost, the test is not.
            }
            lock.lock();
            Busy = false;
            Changed.notify_all();
        }
    }
};

TJournalWriter::TJournalWriter(std::string exeDir) : FShared(std::make_shared<TShared>())
{
    // The names are looked up once, on the worker: the user database may be a network service.
    FShared->Write = [exeDir = std::move(exeDir), computer = std::string(), login = std::string(),
                      known = false](TJournalRecord& record) mutable {
        if (!known) {
            computer = CurrentComputerName();
            login = CurrentLoginName();
            known = true;
        }
        record.Computer = computer;
        record.Login = login;
        AppendJournalRecord(exeDir, record);
    };
}

TJournalWriter::TJournalWriter(std::function<void(const TJournalRecord&)> sink)
    : FShared(std::make_shared<TShared>())
{
    FShared->Write = [sink = std::move(sink)](TJournalRecord& record) { sink(record); };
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

void TJournalWriter::Submit(TJournalRecord record)
{
    std::lock_guard lock(FShared->Mutex);
    FShared->Queue.push_back(std::move(record));
    if (!FShared->Started) {
        try {
            FShared->Worker = std::thread([shared = FShared] { shared->Run(); });
            FShared->Started = true;
        } catch (const std::system_error&) {
            // No thread to be had: the row stays queued and the next row tries again.
            return;
        }
    }
    FShared->Changed.notify_all();
}

bool TJournalWriter::WaitIdle(std::chrono::milliseconds bound)
{
    std::unique_lock lock(FShared->Mutex);
    if (!FShared->Started)
        return FShared->Queue.empty();
    return FShared->Changed.wait_for(lock, bound, [this] { return FShared->Queue.empty() && !FShared->Busy; });
}
