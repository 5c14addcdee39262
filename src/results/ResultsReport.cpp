/*
 * Turns tests that are already filtered into the report's figures: runs and grades per level, a
 * grade histogram, one summary per student, and a merged journal CSV. The TTest overloads pass
 * their journal rows to the row-based versions through JournalRowsOf. Grades are read from the
 * journal text with std::stoi and used as indexes into 13-slot arrays, so each Grade must hold a
 * whole number from 0 to 12.
 */
#include "results/ResultsReport.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "banks/LevelName.h"
#include "core/Utf8.h"

namespace results {
namespace {

// An apostrophe in front makes a spreadsheet show the field as text: "-pc07" becomes "'-pc07". An
// empty field is left as it is.
std::string SpreadsheetSafe(const std::string& field)
{
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        return "'" + field;
    return field;
}

}  // namespace

std::vector<TLevelSummary> SummarizeByLevel(const std::vector<TJournalRow>& rows)
{
    std::vector<TLevelSummary> summaries;
    // The slots follow AllLevels, then one empty-named slot for rows without a level. A row whose
    // non-empty level matches no caption is counted nowhere.
    for (const TLevel level : AllLevels)
        summaries.push_back({banks::LevelCaption(level)});
    summaries.push_back({""});
    for (const TJournalRow& row : rows) {
        for (TLevelSummary& summary : summaries) {
            if (summary.Level != row.Record.Level)
                continue;
            const int grade = std::stoi(row.Record.Grade);
            ++summary.Runs;
            summary.GradeTotal += grade;
            ++summary.ByGrade[static_cast<std::size_t>(grade)];
        }
    }
    // Slots that no row reached are dropped, so no rows give an empty list.
    std::erase_if(summaries, [](const TLevelSummary& summary) { return summary.Runs == 0; });
    return summaries;
}

double TLevelSummary::MeanGrade() const
{
    return Runs == 0 ? 0.0 : static_cast<double>(GradeTotal) / static_cast<double>(Runs);
}

std::vector<TLevelSummary> SummarizeByLevel(const std::vector<TTest>& tests)
{
    return SummarizeByLevel(JournalRowsOf(tests));
}

std::array<long, GradeCount> GradeDistribution(const std::vector<TTest>& tests)
{
    std::array<long, GradeCount> counts{};
    for (const TTest& test : tests)
        ++counts[static_cast<std::size_t>(std::stoi(test.Journal.Record.Grade))];
    return counts;
}

double TStudentSummary::MeanGrade() const
{
    return Tests == 0 ? 0.0 : static_cast<double>(GradeTotal) / static_cast<double>(Tests);
}

std::string TStudentSummary::Shown() const
{
    if (!Name.empty())
        return StudentField(Name, Class);
    return Login + " (" + Computer + ")";
}

std::vector<TStudentSummary> SummarizeByStudent(const std::vector<TTest>& tests)
{
    // Named students are told apart by name and class, letter case aside; the others by login and
    // computer. The key sorts as the list is shown.
    using TKey = std::tuple<bool, std::string, std::string>;
    // False sorts before true in the key, so named students come before the unnamed.
    std::map<TKey, TStudentSummary> students;
    for (const TTest& test : tests) {
        const TJournalRecord& record = test.Journal.Record;
        const std::optional<TStudent> student = SplitStudentField(record.Student);
        const TKey key = student ? TKey{false, FoldCase(student->Class), FoldCase(student->Name)}
                                 : TKey{true, FoldCase(record.Login), FoldCase(record.Computer)};
        TStudentSummary& summary = students[key];
        // Each test overwrites the spelling, so the one from the last test in input order is
        // shown.
        if (student) {
            summary.Name = student->Name;
            summary.Class = student->Class;
        }
        ++summary.Tests;
        summary.GradeTotal += std::stoi(record.Grade);
        // Only a test no earlier than the latest seen so far replaces the last-test fields. For
        // example, Utc 500 then 300 adds both grades to the totals but keeps the login, time and
        // grade of 500.
        if (summary.Tests > 1 && test.Journal.Utc < summary.LastUtc)
            continue;
        summary.LastUtc = test.Journal.Utc;
        summary.Login = record.Login;
        summary.Computer = record.Computer;
        summary.LastTime = record.Time;
        summary.LastLevel = record.Level;
        summary.LastGrade = record.Grade;
    }
    std::vector<TStudentSummary> list;
    list.reserve(students.size());
    for (auto& [key, summary] : students)
        list.push_back(std::move(summary));
    return list;
}

std::string MergedJournalCsv(const std::vector<TTest>& tests)
{
    return MergedJournalCsv(JournalRowsOf(tests));
}

std::string MergedJournalCsv(const std::vector<TJournalRow>& rows)
{
    std::string csv = std::string(JournalByteOrderMark) + JournalHeader() + "\r\n";
    for (const TJournalRow& row : rows) {
        // The row is copied, so only the output is escaped and the caller's rows stay as they were
        // read.
        TJournalRecord record = row.Record;
        record.Computer = SpreadsheetSafe(record.Computer);
        record.Login = SpreadsheetSafe(record.Login);
        record.Student = SpreadsheetSafe(record.Student);
        csv += FormatJournalLine(record);
    }
    return csv;
}

}  // namespace results
