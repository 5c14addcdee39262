#pragma once
// The CSV form that the results journal and its answers file share: ";" between the fields, a
// field quoted when it holds the separator, a quote, a line break or a blank at either end, and
// quotes doubled inside. What a line may hold is checked field by field, since a student can edit
// the file that their own account writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char CsvSeparator = ';';

// The field as a line holds it, quoted where it must be.
std::string CsvField(std::string_view text);

// Fields joined by the separator, each quoted where it must be, without a line end.
std::string CsvLine(const std::vector<std::string>& fields);

// One line split into its fields, its line end and a leading byte-order mark taken off; nothing
// when a quoted field is left open or a quote stands inside an unquoted field.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// Valid UTF-8 without control characters: what a field may hold, and all that reaches the
// teacher's terminal or window from a file that a student can edit.
bool IsPlainText(std::string_view text);

// A decimal number of at most maxDigits digits, no sign, no blanks.
std::optional<long long> ParseCsvNumber(std::string_view text, std::size_t maxDigits);
