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

struct TResultsFilter {
    std::string Since;            // "YYYY-MM-DD": rows of that local date and later; empty for all
    std::optional<TLevel> Level;  // rows of that level only
};

// "YYYY-MM-DD" or "DD.MM.YYYY" as "YYYY-MM-DD"; nothing for anything else or a day that does not
// exist.
std::optional<std::string> ParseReportDate(const std::string& text);

std::vector<TJournalRow> FilterRows(const std::vector<TJournalRow>& rows, const TResultsFilter& filter);

}  // namespace results
