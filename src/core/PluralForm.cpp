#include "core/PluralForm.h"

std::string_view PluralForm(int64_t count, std::string_view one, std::string_view few, std::string_view many)
{
    // The last two digits decide; taken before the sign goes, so the smallest value needs no negation.
    const int64_t lastTwo = count % 100 < 0 ? -(count % 100) : count % 100;
    const int64_t last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}
