#pragma once
// Small UTF-8 helpers for the tool's edge: arguments, Aiken files and the terminal are UTF-8,
// while everything the program stores is Windows-1251.
#include <string>
#include <string_view>
#include <vector>

namespace bank {

bool IsValidUtf8(std::string_view text);

// Decodes valid UTF-8; an invalid byte becomes U+FFFD so the caller never loops on it.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
std::string EncodeUtf8(char32_t character);

// Lower case for Latin and Cyrillic letters (Ukrainian ones included); other characters stay.
std::string FoldCase(std::string_view utf8);

// "U+0404" style code.
std::string CodePointName(char32_t character);

// A Windows-1251 line as a short printable UTF-8 text for messages: control bytes appear as
// \xNN, and a long line is cut with an ellipsis.
std::string ShowLine(std::string_view cp1251, std::size_t maxCharacters = 40);

// CR LF, a lone CR and a lone LF are each one break, as in question files.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace bank
