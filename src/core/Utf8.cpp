/*
 * Converts between UTF-8 bytes and code points, and lowers Latin and Cyrillic letters.
 * DecodeUtf8At is the one decoder that IsValidUtf8 and DecodeUtf8 step through. AppendUtf8 is the
 * one encoder behind both EncodeUtf8 overloads. FoldCase decodes, lowers each code point, then
 * encodes again. No state is kept between calls.
 */
#include "core/Utf8.h"

#include <cstdio>

namespace {

constexpr char32_t Replacement = 0xFFFD;

char32_t LowerCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F)  // А..Я
        return c + 0x20;
    // Adding 0x50 maps the upper row onto its lower row 0x0450..0x045F, e.g. Є 0x0404 becomes є
    // 0x0454.
    if (c >= 0x0400 && c <= 0x040F)  // Ѐ..Џ, with Є, І, Ї
        return c + 0x50;
    if (c == 0x0490)  // Ґ
        return 0x0491;
    return c;
}

}  // namespace

// Each byte carries six payload bits below a length-marking lead: Є 0x0404 gives 0xC0|0x10 = D0,
// then 0x80|0x04 = 84.
void AppendUtf8(std::string& out, char32_t c)
{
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
}

std::size_t DecodeUtf8At(std::string_view text, std::size_t pos, char32_t& character)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above could only start an overlong form or a value past
    // U+10FFFF, so they are refused here already.
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // pos < text.size() keeps this subtraction from wrapping; a sequence cut off by the end of
    // text is refused here.
    if (length > text.size() - pos)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms that the lead byte alone cannot show: E0 80 80 decodes to
    // 0, below 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    character = value;
    return length;
}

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
        // Only one byte is skipped, so each byte of a broken sequence gets its own U+FFFD: E2 82
        // at the end gives two.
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
    // Invalid bytes come back as U+FFFD, so folding invalid input changes more than case.
    std::u32string characters = DecodeUtf8(utf8);
    for (char32_t& c : characters)
        c = LowerCase(c);
    return EncodeUtf8(characters);
}

std::string CodePointName(char32_t character)
{
    char buffer[16];
    // %04X pads to four digits at least; larger values print in full, e.g. 0x1F600 gives
    // "U+1F600".
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}
