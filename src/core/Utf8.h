#pragma once
// UTF-8, the encoding of everything outside the program's files (the windows, the command line,
// imported text), reduced to the two steps every conversion is built from.
#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t character);

// Decodes the character that starts at text[pos] (pos < text.size()) into character. Returns its
// length in bytes, or 0 when the bytes there are no valid UTF-8: a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t DecodeUtf8At(std::string_view text, std::size_t pos, char32_t& character);
