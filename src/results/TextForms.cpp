/*
 * Independent formatting helpers for the result reports; each one returns input it cannot
 * recognise unchanged.
 */
#include "results/TextForms.h"

#include <cmath>
#include <cstdio>

#include "core/Utf8.h"

namespace results {

std::string DecimalComma(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // std::round rounds half away from zero: 8.25 with one decimal gives 82.5, then 83, then 8.3,
    // printed as "8,3".
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0;  // no "-0,0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string shown = text;
    for (char& c : shown)
        if (c == '.')
            c = ',';
    return shown;
}

std::string ShownDate(const std::string& isoDay)
{
    // Only the shape is checked (ten characters, hyphens at positions 4 and 7); the digits
    // themselves are not validated.
    if (isoDay.size() != 10 || isoDay[4] != '-' || isoDay[7] != '-')
        return isoDay;
    return isoDay.substr(8, 2) + "." + isoDay.substr(5, 2) + "." + isoDay.substr(0, 4);
}

std::string ShownMoment(const std::string& journalTime)
{
    if (journalTime.size() < 16 || journalTime[10] != 'T')
        return journalTime;
    // Keeps hours and minutes, characters 11 to 15, and drops seconds and any zone offset.
    return ShownDate(journalTime.substr(0, 10)) + " " + journalTime.substr(11, 5);
}

std::string Capitalized(std::string_view text)
{
    char32_t c = 0;
    // A length of 0, as for empty text, makes the function return the text as it is.
    const std::size_t length = text.empty() ? 0 : DecodeUtf8At(text, 0, c);
    if (length == 0)
        return std::string(text);
    // Basic Cyrillic lower case lies 0x20 above upper case (з U+0437 becomes З U+0417); the U+0450
    // to U+045F row lies 0x50 above U+0400 to U+040F.
    if ((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я'))
        c -= 0x20;
    else if (c >= U'ѐ' && c <= U'џ')  // і, ї, є and the other letters of the row above
        c -= 0x50;
    else if (c == U'ґ')
        c = U'Ґ';
    return EncodeUtf8(c) + std::string(text.substr(length));
}

}  // namespace results
