#include "core/RunJournal.h"

#include "core/Cp1251.h"
#include "core/Grade.h"

TRunJournal::TRunJournal(std::string exeDir) : FWriter(std::make_unique<TJournalWriter>(std::move(exeDir))) {}

TRunJournal::TRunJournal(std::unique_ptr<TJournalWriter> writer) : FWriter(std::move(writer)) {}

void TRunJournal::RunStarted(const TTestRun& run)
{
    FRunOpen = true;
    FIndicatorAtStart = run.Indicator;
}

void TRunJournal::RunRestarted()
{
    FRunOpen = false;
}

void TRunJournal::RunFinished(const TTestRun& run, std::time_t now)
{
    if (!FRunOpen)
        return;
    FRunOpen = false;
    FWriter->Submit(RecordOf(run, FIndicatorAtStart, now));
}

TJournalRecord TRunJournal::RecordOf(const TTestRun& run, int32_t indicatorAtStart, std::time_t now)
{
    TJournalRecord record;
    record.Time = IsoLocalTime(now);
    if (run.Level)
        record.Level = Cp1251ToUtf8(LevelInfo(*run.Level).Caption);
    record.Correct = run.CorrectCount.value_or(0);
    record.Wrong = run.WrongCount.value_or(0);
    record.Grade = GradeFor(record.Correct).value_or(std::string());
    // The time indicator widens one pixel for each second the test's clock ran; a start leaves it
    // where it was, so the run's seconds are what it gained since.
    record.Seconds = static_cast<int64_t>(run.Indicator) - indicatorAtStart;
    if (record.Seconds < 0)
        record.Seconds = 0;
    return record;
}
