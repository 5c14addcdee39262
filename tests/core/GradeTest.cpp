/*
 * Checks GradeFor for every count of right answers from 0 to 20, and checks that counts outside
 * that range, the int32 extremes among them, give no grade.
 */
#include <gtest/gtest.h>

#include "core/Grade.h"

TEST(Grade, ScaleOverAllCounts)
{
    const char* const expected[21] = {"0", "1", "1", "2", "2", "3", "3", "4",  "4",  "5", "6",
                                      "6", "7", "7", "8", "8", "9", "9", "10", "11", "12"};
    for (int32_t count = 0; count <= 20; ++count)
        EXPECT_EQ(GradeFor(count), expected[count]) << count;
    for (const int32_t outside : {-1, 21, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GradeFor(outside), std::nullopt) << outside;
}
