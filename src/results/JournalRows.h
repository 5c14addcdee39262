#pragma once
// Reading the results journal back: every CSV file of the program folder's Results folder, as one
// list of runs in the order of time, and the rows a report keeps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/platform/SystemError.h"

namespace results {

struct TJournalRow {
    TJournalRecord Record;
    int64_t Utc = 0;    // the row's moment, for the order
    std::string File;   // the file's name inside Results
    int Line = 0;       // counted from 1
};

struct TJournalContents {
    std::vector<TJournalRow> Rows;          // in the order of time
    int Skipped = 0;                        // damaged or foreign lines
    std::vector<std::string> SkippedWhere;  // "<file>:<line>" of the first few
    std::vector<std::string> Unreadable;    // CSV files that could not be read, with the reason
    int OtherFiles = 0;                     // entries that are no CSV file
    TSystemError FolderError;               // the folder itself could not be listed: nothing is known
};

// Reads every regular "*.csv" file of resultsFolder (a path that ends without a separator). The
// header, empty lines and the byte-order mark are no records and no damage; any other line that
// is no journal record is skipped and counted. The names in SkippedWhere and Unreadable are made
// printable: no control characters, valid UTF-8.
TJournalContents ReadJournalFolder(const std::string& resultsFolder);

// Which tests a report counts. Every part left empty lets every test through.
struct TResultsFilter {
    std::string Since;            // "YYYY-MM-DD": tests of that local date and later; empty for all
    std::string Until;            // "YYYY-MM-DD": tests of that local date and earlier; empty for all
    std::optional<TLevel> Level;  // tests of that level only
    // The class as the student typed it ("7-Б"), in any letter case: only tests with a name and
    // that class. Blanks around it do not count.
    std::string Class;
    // A part of the student's name ("Петренко", "олена"), in any letter case; a test taken where the
    // name is not asked matches it by its login instead. Blanks around it do not count.
    std::string Name;

    bool operator==(const TResultsFilter&) const = default;
};

// "YYYY-MM-DD" or "DD.MM.YYYY" as "YYYY-MM-DD"; nothing for anything else or a day that does not
// exist.
std::optional<std::string> ParseReportDate(const std::string& text);

// Whether a journal row passes the filter.
bool MatchesFilter(const TJournalRecord& record, const TResultsFilter& filter);

std::vector<TJournalRow> FilterRows(const std::vector<TJournalRow>& rows, const TResultsFilter& filter);

// The periods a teacher picks most, as Since and Until for the filter, from a day "YYYY-MM-DD"
// (today, as the caller's clock has it): the school week, Monday to Sunday, that holds it; the
// half of the school year that holds it, 1 September to 31 December or 1 January to 31 August.
// Nothing for a text that is no day.
struct TPeriod {
    std::string Since;
    std::string Until;
};
std::optional<TPeriod> WeekOf(const std::string& day);
std::optional<TPeriod> SemesterOf(const std::string& day);

}  // namespace results
