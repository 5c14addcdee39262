#include "bank/Utf8Text.h"

#include <cstdio>

#include "core/Cp1251.h"

namespace bank {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one character at text[pos]; returns its length in bytes, 0 when the bytes there are
// no valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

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
        const std::size_t length = DecodeOne(text, pos, c);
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
        const std::size_t length = DecodeOne(text, pos, c);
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
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text)
        out += EncodeUtf8(c);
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
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

std::string ShowLine(std::string_view cp1251, std::size_t maxCharacters)
{
    std::string out;
    std::size_t shown = 0;
    for (const char byte : cp1251) {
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
            out += Cp1251ToUtf8(std::string_view(&byte, 1));
        }
        ++shown;
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text)
{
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
