#pragma once
// The 12-point grade scale over the 21 possible counts of correct answers.
#include <cstdint>
#include <optional>
#include <string>

// "0" to "12" for a count of 0 to 20; nullopt outside.
std::optional<std::string> GradeFor(int32_t correctCount);
