#pragma once
// What reading the journal's files shares, for the results library's own files only: which names
// are read, how a file's lines are walked, and file names made fit for a terminal or a page.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JournalRecord.h"

namespace results::detail {

// A journal file grows by some 80 bytes a test and an answers file by some 2 KB; anything near
// this size was not written by the program, and reading it whole would only tie up the teacher's
// memory.
inline constexpr std::uint64_t LargestJournalFile = 64 * 1024 * 1024;

// Whether the name ends in ".csv", in any letter case.
bool EndsWithCsv(std::string_view name);

// A file name as it may be shown on a terminal: no control characters, valid UTF-8.
std::string Printable(std::string_view name);

// Calls take(lineNumber, text) for every line of a file's bytes, counted from 1, without its line
// end and, on the first line, without the byte-order mark. Headers and empty lines are the
// caller's to skip.
template <typename Take>
void ForEachLine(std::string_view bytes, Take&& take)
{
    std::size_t start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        start = end + 1;
        if (line == 1 && text.starts_with(JournalByteOrderMark))
            text.remove_prefix(JournalByteOrderMark.size());
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        take(line, text);
    }
}

}  // namespace results::detail
