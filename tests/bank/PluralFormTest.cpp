// The Ukrainian number forms: which of the three a count takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "bank/PluralForm.h"

TEST(PluralForm, TheLastTwoDigitsChooseTheForm)
{
    struct TCase {
        int64_t Count;
        const char* Form;
    };
    const TCase cases[] = {
        // One: 1, 21, 31, 101 ...
        {1, "one"}, {21, "one"}, {31, "one"}, {101, "one"}, {1001, "one"},
        // Few: 2 to 4, 22 to 24 ...
        {2, "few"}, {3, "few"}, {4, "few"}, {22, "few"}, {24, "few"}, {104, "few"}, {122, "few"},
        // Many: everything else, 11 to 14 and 111 to 114 among them.
        {0, "many"}, {5, "many"}, {9, "many"}, {10, "many"}, {20, "many"}, {11, "many"}, {12, "many"},
        {14, "many"}, {111, "many"}, {112, "many"}, {1011, "many"},
        // The sign does not matter, down to the smallest value.
        {-1, "one"}, {-3, "few"}, {-12, "many"},
        {std::numeric_limits<int64_t>::min(), "many"}, {std::numeric_limits<int64_t>::max(), "many"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(bank::PluralForm(c.Count, "one", "few", "many"), c.Form) << c.Count;
}
