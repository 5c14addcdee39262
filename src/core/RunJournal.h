#pragma once
// Which test runs the results journal counts. The main window tells it when a run began (and the
// name the student gave, where it is asked), when it was restarted and when the results window is
// shown modally at a finish; the first such finish after each start gives the run's journal row,
// with the counts and the grade that the results window shows, and the rows of the questions it
// asked. Later finishes of the same run, a finish after a restart and the results shown at the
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
    // Hands its tests to writer instead (tests).
    explicit TRunJournal(std::unique_ptr<TJournalWriter> writer);

    // The run's counts were set to 0 by a start. student: StudentField of the name given, or empty.
    void RunStarted(const TTestRun& run, std::string student = std::string());
    // The run was abandoned, or left after its finish.
    void RunRestarted();
    // A finish shows the results window modally. Returns at once; the rows are written on the
    // writer's thread.
    void RunFinished(const TTestRun& run, std::time_t now);

    // The rows that a finish of this run at `now` stands for: the journal row (time, level,
    // counts, grade, seconds, student) and a row for each question the run asked, in the order it
    // asked them; the writer adds computer and login.
    static TFinishedTest TestOf(const TTestRun& run, int32_t indicatorAtStart, const std::string& student,
                                std::time_t now);

    TJournalWriter& Writer() { return *FWriter; }

private:
    std::unique_ptr<TJournalWriter> FWriter;
    bool FRunOpen = false;          // started, and neither finished nor restarted since
    int32_t FIndicatorAtStart = 0;  // the time indicator's width when the run started
    std::string FStudent;           // the name given at the start
};
