#pragma once
// What the results report is made of, whatever shows it: the summary per level and the merged
// journal.
#include <array>
#include <string>
#include <vector>

#include "results/JournalRows.h"

namespace results {

inline constexpr int GradeCount = 13;  // "0" to "12"

struct TLevelSummary {
    std::string Level;  // the level's name as the journal holds it; empty for runs without a level
    long Runs = 0;
    long GradeTotal = 0;
    std::array<long, GradeCount> ByGrade{};  // how many runs got each grade
};

// Per level, in the order of the menu, the runs without a level last; a level without runs is
// left out.
std::vector<TLevelSummary> SummarizeByLevel(const std::vector<TJournalRow>& rows);

// One merged journal: byte-order mark, header and the rows, as the journal files hold them. A
// name that a spreadsheet would take for a formula (it begins with =, +, - or @) gets an
// apostrophe in front.
std::string MergedJournalCsv(const std::vector<TJournalRow>& rows);

}  // namespace results
