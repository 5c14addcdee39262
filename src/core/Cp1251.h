#pragma once
// Windows-1251, the code page of every file the program reads and writes. Texts inside the core
// are Windows-1251 byte strings; the windows convert at their edge with these functions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every byte maps to a character (the one unassigned byte, 0x98, maps to U+FFFD), so decoding
// never fails.
std::string Cp1251ToUtf8(std::string_view bytes);

struct TCp1251Result {
    std::string Bytes;                 // the converted text when Ok
    bool Ok = true;
    char32_t FirstUnmappable = 0;      // the first character Windows-1251 cannot hold
    std::size_t UnmappableIndex = 0;   // its index, counted in characters of the input
};

// Refuses (Ok == false) rather than replacing a character; invalid UTF-8 counts as unmappable.
TCp1251Result Utf8ToCp1251(std::string_view utf8);
