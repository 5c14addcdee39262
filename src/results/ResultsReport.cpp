#include "results/ResultsReport.h"

#include "banks/LevelName.h"

namespace results {
namespace {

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
    std::erase_if(summaries, [](const TLevelSummary& summary) { return summary.Runs == 0; });
    return summaries;
}

std::string MergedJournalCsv(const std::vector<TJournalRow>& rows)
{
    std::string csv = std::string(JournalByteOrderMark) + JournalHeader() + "\r\n";
    for (const TJournalRow& row : rows) {
        TJournalRecord record = row.Record;
        record.Computer = SpreadsheetSafe(record.Computer);
        record.Login = SpreadsheetSafe(record.Login);
        record.Student = SpreadsheetSafe(record.Student);
        csv += FormatJournalLine(record);
    }
    return csv;
}

}  // namespace results
