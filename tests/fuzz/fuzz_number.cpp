// The number rule of prog.ini (ParseIniNumber) on any text, against a second reading built another
// way (std::from_chars), and the round trip of every number it accepts through WriteNumber's form.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/ProgIni.h"

namespace {

// Builds a second reading by hand: it skips leading spaces, takes one optional sign and a hex
// prefix (0x, 0X, $, x or X), and requires that all the rest is digits of that base.
std::optional<int32_t> SecondReading(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    bool negative = false;
    // The text cannot be empty here, because find_first_not_of found a non-space.
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
        base = 16;
        text.remove_prefix(1);
    }
    // A sign or prefix with nothing after it, such as "-" or "$", is no number.
    if (text.empty())
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;  // no digits, another character, or beyond 64 bits
    // Hex takes any 32 bits and wraps: "$80000000" gives -2147483648, and "-$1" gives 0xFFFFFFFF,
    // which is -1.
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const uint32_t bits = static_cast<uint32_t>(magnitude);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    // Decimal must fit int32 after the sign: "-2147483648" is accepted, "2147483648" is refused.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                         : static_cast<int64_t>(magnitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(fuzz::AsText(data, size));
    const std::optional<int32_t> number = ParseIniNumber(text);
    // Both readings must agree on refusing as well as on the value.
    fuzz::Check(number == SecondReading(text), "ParseIniNumber agrees with the second reading");
    if (number)
        fuzz::Check(ParseIniNumber(std::to_string(*number)) == number,
                    "a number reads back from the decimal text WriteNumber writes");
    return 0;
}
