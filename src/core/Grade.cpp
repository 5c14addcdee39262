#include "core/Grade.h"

#include <array>

std::optional<std::string> GradeFor(int32_t correctCount)
{
    // The steps are uneven on purpose: one count each for 0, 5, 10, 11 and 12, two for the rest.
    static constexpr std::array<int, 21> gradeOfCount{0, 1, 1, 2, 2, 3, 3, 4, 4, 5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 11, 12};
    if (correctCount < 0 || correctCount >= static_cast<int32_t>(gradeOfCount.size()))
        return std::nullopt;
    return std::to_string(gradeOfCount[static_cast<std::size_t>(correctCount)]);
}
