#pragma once
// Which test runs the results journal counts. The main window tells it when a run began, when it
// was restarted and when the results window is shown modally at a finish; the first such finish
// after each start gives the run's one row, with the counts and the grade that the results window
// shows. Later finishes of the same run, a finish after a restart and the results shown at the
// time limit give none.
#include <ctime>
#include <memory>
#include <string>

#include "core/JournalWriter.h"
#include "core/TestRun.h"

class TRunJournal {
public:
    // Writes to the journal of the program folder exeDir (when it has a Results folder).
    explicit TRunJournal(std::string exeDir);
    // Hands its rows to writer instead (tests).
    explicit TRunJournal(std::unique_ptr<TJournalWriter> writer);

    // The run's counts were set to 0 by a start.
    void RunStarted(const TTestRun& run);
    // The run was abandoned, or left after its finish.
    void RunRestarted();
    // A finish shows the results window modally. Returns at once; the row is written on the
    // writer's thread.
    void RunFinished(const TTestRun& run, std::time_t now);

    // The row that a finish of this run at `now` stands for (time, level, counts, grade and
    // seconds; the writer adds computer and login).
    static TJournalRecord RecordOf(const TTestRun& run, int32_t indicatorAtStart, std::time_t now);

    TJournalWriter& Writer() { return *FWriter; }

private:
    std::unique_ptr<TJournalWriter> FWriter;
    bool FRunOpen = false;          // started, and neither finished nor restarted since
    int32_t FIndicatorAtStart = 0;  // the time indicator's width when the run started
};
