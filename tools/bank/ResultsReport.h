#pragma once
// Reading the results journal back: every CSV file of the program folder's Results folder, as
// one list of runs, and the report that the teacher reads from it.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/JournalRecord.h"
#include "core/Questions.h"

namespace bank {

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
};

// Reads every regular "*.csv" file of resultsFolder (a path that ends without a separator). The
// header, empty lines and the byte-order mark are no records and no damage; any other line that
// is no journal record is skipped and counted.
TJournalContents ReadJournalFolder(const std::string& resultsFolder);

struct TResultsFilter {
    std::string Since;            // "YYYY-MM-DD": rows of that local date and later; empty for all
    std::optional<TLevel> Level;  // rows of that level only
};

// "YYYY-MM-DD" or "DD.MM.YYYY" as "YYYY-MM-DD"; nothing for anything else or a day that does not
// exist.
std::optional<std::string> ParseReportDate(const std::string& text);

std::vector<TJournalRow> FilterRows(const std::vector<TJournalRow>& rows, const TResultsFilter& filter);

// The table of runs, then per level the number of runs, the mean grade and how many runs got each
// grade 0 to 12; Ukrainian, UTF-8.
void WriteResultsTable(const std::vector<TJournalRow>& rows, std::ostream& out);

// One merged journal: byte-order mark, header and the rows, as the journal files hold them. A
// name that a spreadsheet would take for a formula (it begins with =, +, - or @) gets an
// apostrophe in front.
void WriteResultsCsv(const std::vector<TJournalRow>& rows, std::ostream& out);

// The note about lines that were skipped and files that could not be read; nothing when there
// were none.
void WriteSkippedNote(const TJournalContents& contents, std::ostream& out);

}  // namespace bank
