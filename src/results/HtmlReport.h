#pragma once
// The results report as one HTML file for a browser and for paper: UTF-8, its styles and SVG charts
// inline, nothing fetched, no scripts, and a print style sheet for A4. It holds, for the tests
// given: per level the number of tests, the grade distribution and the mean grade; per student the
// tests, the last and the mean grade; per question its text and correct answer as the bank holds
// them now, its figures and flags, the questions that need attention first; the rows set apart;
// the period and the filters; and under each figure a line that says what it means.
//
// Everything taken from files (names, classes, logins, question texts, file names) is escaped:
// a student can write their own journal file, and a name like "<script>" shows as text.
#include <string>
#include <string_view>
#include <vector>

#include "core/FileIo.h"
#include "results/JournalRows.h"
#include "results/ResultsData.h"

namespace results {

struct TReportRequest {
    // As LoadResults gave it: the rows set apart, the owners' check and the question versions.
    const TResults& Results;
    // The tests the figures count: FilterTests of Results.Tests with Filter (or all of them).
    const std::vector<TTest>& Tests;
    // Shown as the report's period and filters; it is not applied again.
    TResultsFilter Filter;
    // The program folder, ending with a separator, whose question files give the questions' texts
    // today; empty to show no texts.
    std::string ProgramFolder;
    // Where the journal lies, as shown; empty to leave it out.
    std::string ResultsFolder;
    // When the report was made, as shown ("20.12.2026 10:15"); empty to leave it out.
    std::string Made;
};

// The whole page.
std::string HtmlReport(const TReportRequest& request);

// Writes the page to fileName through a temporary file moved over it, so that a browser that has
// the old report open never reads half of the new one.
TReplaceResult SaveHtmlReport(const std::string& fileName, std::string_view html);

}  // namespace results
