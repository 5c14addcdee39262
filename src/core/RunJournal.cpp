#include "core/RunJournal.h"

#include "core/Cp1251.h"
#include "core/Grade.h"

TRunJournal::TRunJournal(std::string exeDir) : FWriter(std::make_unique<TJournalWriter>(std::move(exeDir))) {}

TRunJournal::TRunJournal(std::unique_ptr<TJournalWriter> writer) : FWriter(std::move(writer)) {}

void TRunJournal::RunStarted(const TTestRun& run, std::string student)
{
    FRunOpen = true;
    FIndicatorAtStart = run.Indicator;
    FStudent = std::move(student);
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
    FWriter->Submit(TestOf(run, FIndicatorAtStart, FStudent, now));
}

TFinishedTest TRunJournal::TestOf(const TTestRun& run, int32_t indicatorAtStart, const std::string& student,
                                  std::time_t now)
{
    TFinishedTest test;
    TJournalRecord& record = test.Journal;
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
    record.Student = student;

    // A run without a level asks no question files; a question whose file could not be read was
    // never shown and has no row.
    if (!run.Level)
        return test;
    const TLevelInfo& level = LevelInfo(*run.Level);
    for (int32_t position = 1; position <= QuestionsPerRun; ++position) {
        const TAskedQuestion& asked = run.Asked[static_cast<std::size_t>(position)];
        if (asked.Number < 0)
            continue;
        TAnswerRecord row;
        row.Time = record.Time;
        row.Student = student;
        row.Level = record.Level;
        row.Position = position;
        row.File = level.Prefix + std::to_string(asked.Number) + ".tx";
        row.Fingerprint = asked.Fingerprint;
        row.Chosen = asked.Chosen;
        row.Correct = asked.Chosen != 0 && asked.Correct;
        test.Answers.push_back(std::move(row));
    }
    return test;
}
