#pragma once
// What "results" and "report" share: the filter read from the command line, the journal read once
// from the program folder, and what is said about the rows kept out of the figures.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bank/BankTool.h"
#include "results/JournalRows.h"
#include "results/ResultsData.h"

namespace bank {

struct TOpenedJournal {
    std::string Folder;                // the program folder, ending with a separator
    std::string ResultsFolder;         // its Results
    results::TResultsFilter Filter;    // --since and --level
    results::TResults Data;            // everything the folder holds
    std::vector<results::TTest> Tests; // the tests that pass the filter
};

// Reads --since, --level and the FOLDER argument, and the journal of that folder. Gives the exit
// status when there is nothing to report: a usage mistake, the journal switched off, or a folder
// that cannot be listed (each said on err).
std::optional<int> OpenJournal(const TCall& call, TOpenedJournal& journal);

// The rows set apart as forged or foreign, each with where it lies, what it claims and why; nothing
// when there are none.
void WriteForgedRows(const results::TResults& data, std::ostream& out);

// One line for each other kind of row kept out of the figures (damaged lines, repeated tests,
// answers that do not fit their test), for files that could not be read and for owners that could
// not be told; nothing when all is well.
void WriteApartNotes(const results::TResults& data, std::ostream& out);

}  // namespace bank
