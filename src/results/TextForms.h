#pragma once
// Figures and moments as a Ukrainian reader expects them, for every report of the results: the
// decimal comma, and dates day first.
#include <string>
#include <string_view>

namespace results {

// The number rounded to the given count of decimals (half away from zero), with a decimal comma:
// "8,3", "-12,5", "100,0".
std::string DecimalComma(double value, int decimals);

// "2026-12-16" as "16.12.2026"; any other text as it is.
std::string ShownDate(const std::string& isoDay);

// A journal time "2026-12-16T09:05:07+02:00" as "16.12.2026 09:05" (the computer's local time when
// the test ended); any other text as it is.
std::string ShownMoment(const std::string& journalTime);

// The text with its first letter in upper case (Latin and Cyrillic, Ukrainian letters included),
// for a name that begins a sentence: "занадто легке" as "Занадто легке".
std::string Capitalized(std::string_view text);

}  // namespace results
