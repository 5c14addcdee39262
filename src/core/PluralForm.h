#pragma once
// The form of a Ukrainian word that agrees with a number written before it in digits.
#include <cstdint>
#include <string_view>

// 1, 21, 31, 101 … take the first form ("1 питання з'явиться"), 2–4, 22–24 … the second
// ("3 питання з'являться"), and every other number the third ("5 питань"); 11 to 14 and 111 to 114
// end like 5, whatever their last digit. The sign does not matter.
std::string_view PluralForm(int64_t count, std::string_view one, std::string_view few, std::string_view many);
