/*
 * Converts between UTF-8 and code points through core's DecodeUtf8At and AppendUtf8, lower-cases
 * Latin and Cyrillic letters, and shapes Windows-1251 lines and split text for messages.
 * DecodeUtf8At gives each step's length in bytes; a length of 0 marks a bad sequence, which
 * IsValidUtf8 rejects and DecodeUtf8 replaces by U+FFFD, moving on one byte.
 */
#include "bank/Utf8Text.h"

#include <cstdio>

#include "core/Cp1251.h"
#include "core/Utf8.h"

namespace bank {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Each range moves by a fixed offset: А (0x0410) + 0x20 is а (0x0430), and Є (0x0404) + 0x50 is є
// (0x0454). Ґ lies apart from both ranges and is mapped on its own.
char32_t LowerCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F)  // А..Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)  // Ѐ..Џ, with Є, І, Ї
        return c + 0x50;
    if (c == 0x0490)  // Ґ
        return 0x0491;
    return c;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        const std::size_t length = DecodeUtf8At(text, pos, c);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, pos, c);
        // Moving on by a single byte after a bad sequence guarantees progress through any input.
        if (length == 0) {
            result += Replacement;
            ++pos;
        } else {
            result += c;
            pos += length;
        }
    }
    return result;
}

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

std::string FoldCase(std::string_view utf8)
{
    std::u32string characters = DecodeUtf8(utf8);
    for (char32_t& c : characters)
        c = LowerCase(c);
    return EncodeUtf8(characters);
}

std::string CodePointName(char32_t character)
{
    char buffer[16];
    // %04X pads to at least four hex digits and grows for larger values, e.g. U+0404 or U+1F600.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

std::string ShowLine(std::string_view cp1251, std::size_t maxCharacters)
{
    std::string out;
    std::size_t shown = 0;
    for (const char byte : cp1251) {
        // The limit is checked before each byte, so the ellipsis appears only when bytes remain
        // past maxCharacters. A line of exactly that length is shown whole.
        if (shown == maxCharacters) {
            out += "…";
            break;
        }
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(value));
            out += buffer;
        } else {
            // Each Windows-1251 byte is one character, so counting bytes counts the characters
            // shown.
            out += Cp1251ToUtf8(std::string_view(&byte, 1));
        }
        ++shown;
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    // Starting with one empty line makes empty text give one empty line, and text that ends in a
    // break give an empty last line: "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace bank
