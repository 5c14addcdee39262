#pragma once
// The pieces of the HTML report, for the results library's own files only: text made safe for a
// page, and the inline SVG charts.
#include <array>
#include <string>
#include <string_view>

#include "results/ResultsReport.h"

namespace results::detail {

// Text for an element's content or an attribute's value: &, <, >, " and ' as entities, control
// characters and broken UTF-8 as U+FFFD.
std::string Escaped(std::string_view text);

// The band of the 12-point scale a grade falls in, as a CSS class: "g0" for 0, "g1" initial (1–3),
// "g2" middle (4–6), "g3" sufficient (7–9), "g4" high (10–12).
std::string GradeBand(int grade);

// A bar chart of how many tests got each grade 0 to 12, with the counts above the bars and the mean
// marked; what it shows is also its accessible name.
std::string GradeChart(std::string_view caption, const std::array<long, GradeCount>& byGrade, double mean);

// A bar for an option's share of the answers, 0 to 1, in the key's colour or the others'.
std::string ShareBar(double share, bool key);

}  // namespace results::detail
