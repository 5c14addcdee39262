#pragma once
// Text as a JSON string, for the reports that scripts read (check --json, results --questions
// --json).
#include <string>
#include <string_view>

namespace bank {

// The text quoted, with quotes, backslashes and control characters escaped. It reaches JSON as
// valid UTF-8: file names from the disk may hold any bytes, and a broken byte becomes U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace bank
