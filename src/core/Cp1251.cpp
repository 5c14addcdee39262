#include "core/Cp1251.h"

#include <array>
#include <unordered_map>

#include "core/Utf8.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are the Cyrillic letters U+0410 to U+044F in order, and bytes
// below 0x80 are ASCII.
constexpr std::array<char32_t, 64> UpperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    Replacement, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98: 0x98 is unassigned
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t CharacterOf(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return UpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

// The byte for each character of the upper half; U+FFFD has none, so text that already lost a
// character cannot be written as if it were whole.
const std::unordered_map<char32_t, char>& ByteOfCharacter()
{
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> map;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char32_t c = CharacterOf(static_cast<unsigned char>(byte));
            if (c != Replacement)
                map.emplace(c, static_cast<char>(byte));
        }
        return map;
    }();
    return table;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes)
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(b)));
    return out;
}

TCp1251Result Utf8ToCp1251(std::string_view utf8)
{
    TCp1251Result result;
    result.Bytes.reserve(utf8.size());
    const auto& table = ByteOfCharacter();
    std::size_t pos = 0;
    for (std::size_t index = 0; pos < utf8.size(); ++index) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(utf8, pos, c);
        char byte = 0;
        bool mapped = false;
        if (length != 0 && c < 0x80) {
            byte = static_cast<char>(c);
            mapped = true;
        } else if (length != 0) {
            const auto found = table.find(c);
            if (found != table.end()) {
                byte = found->second;
                mapped = true;
            }
        }
        if (!mapped) {
            result.Bytes.clear();
            result.Ok = false;
            result.FirstUnmappable = length != 0 ? c : Replacement;
            result.UnmappableIndex = index;
            return result;
        }
        result.Bytes += byte;
        pos += length;
    }
    return result;
}
