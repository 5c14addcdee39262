#pragma once
// UTF-8, the encoding of everything outside the program's files (the windows, the command line,
// imported text, the journal): the two steps every conversion is built from, and the helpers the
// tools build on them.
#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t character);

// Decodes the character that starts at text[pos] (pos < text.size()) into character. Returns its
// length in bytes, or 0 when the bytes there are no valid UTF-8: a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t DecodeUtf8At(std::string_view text, std::size_t pos, char32_t& character);

bool IsValidUtf8(std::string_view text);

// Decodes valid UTF-8; an invalid byte becomes U+FFFD so the caller never loops on it.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
std::string EncodeUtf8(char32_t character);

// Lower case for Latin and Cyrillic letters (Ukrainian ones included); other characters stay.
std::string FoldCase(std::string_view utf8);

// "U+0404" style code.
std::string CodePointName(char32_t character);
