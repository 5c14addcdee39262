#pragma once
// What the results report is made of, whatever shows it: the summaries per level and per student,
// the grade distribution and the merged journal. Each takes the tests (or journal rows) already
// filtered; none prints anything.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "results/JournalRows.h"
#include "results/ResultsData.h"

namespace results {

inline constexpr int GradeCount = 13;  // "0" to "12"

struct TLevelSummary {
    std::string Level;  // the level's name as the journal holds it; empty for runs without a level
    long Runs = 0;
    long GradeTotal = 0;
    std::array<long, GradeCount> ByGrade{};  // how many runs got each grade

    // GradeTotal / Runs; 0 without runs.
    double MeanGrade() const;
};

// Per level, in the order of the menu, the runs without a level last; a level without runs is
// left out.
std::vector<TLevelSummary> SummarizeByLevel(const std::vector<TJournalRow>& rows);
std::vector<TLevelSummary> SummarizeByLevel(const std::vector<TTest>& tests);

// How many tests got each grade, 0 to 12, whatever their level.
std::array<long, GradeCount> GradeDistribution(const std::vector<TTest>& tests);

// One student's tests. A student is the name and class typed where the name is asked, whatever
// computer or account they used; where it is not asked, the login on one computer.
struct TStudentSummary {
    std::string Name;      // as typed, UTF-8; empty where the name was not asked
    std::string Class;     // as typed; empty where the name was not asked
    std::string Login;     // the last test's login
    std::string Computer;  // the last test's computer
    long Tests = 0;
    long GradeTotal = 0;
    std::string LastTime;   // the last test's time, as the journal holds it
    std::string LastLevel;  // its level
    std::string LastGrade;  // its grade, "0" to "12"
    int64_t LastUtc = 0;    // its moment

    double MeanGrade() const;
    // "Петренко Олена, 7-Б", or "olena (pc07)" where the name was not asked.
    std::string Shown() const;
};

// Per student: named students by class and then name (letter case aside), then the unnamed by login
// and computer.
std::vector<TStudentSummary> SummarizeByStudent(const std::vector<TTest>& tests);

// One merged journal: byte-order mark, header and the rows, as the journal files hold them. A
// name that a spreadsheet would take for a formula (it begins with =, +, - or @) gets an
// apostrophe in front.
std::string MergedJournalCsv(const std::vector<TJournalRow>& rows);
std::string MergedJournalCsv(const std::vector<TTest>& tests);

}  // namespace results
