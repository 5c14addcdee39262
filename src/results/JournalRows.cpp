#include "results/JournalRows.h"

#include <algorithm>
#include <cctype>

#include "banks/LevelName.h"
#include "core/Errors.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace results {
namespace {

constexpr std::size_t SkippedShown = 10;
// A journal file grows by some 80 bytes a test; anything near this size was not written by the
// program, and reading it whole would only tie up the teacher's memory.
constexpr std::uint64_t LargestJournalFile = 64 * 1024 * 1024;

bool EndsWithCsv(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix == ".csv";
}

// A file name as it may be shown on a terminal: no control characters, valid UTF-8.
std::string Printable(const std::string& name)
{
    std::u32string text = DecodeUtf8(name);
    for (char32_t& c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = U'?';
    return EncodeUtf8(text);
}

void ReadJournalFile(const std::string& name, const std::string& bytes, TJournalContents& contents)
{
    std::size_t start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view text(bytes.data() + start, end - start);
        start = end + 1;
        if (line == 1 && text.starts_with(JournalByteOrderMark))
            text.remove_prefix(JournalByteOrderMark.size());
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (text.empty() || IsJournalHeader(text))
            continue;
        if (auto record = ParseJournalLine(text)) {
            const int64_t utc = *JournalTimeToUtc(record->Time);
            contents.Rows.push_back({std::move(*record), utc, name, line});
        } else {
            ++contents.Skipped;
            if (contents.SkippedWhere.size() < SkippedShown)
                contents.SkippedWhere.push_back(Printable(name) + ":" + std::to_string(line));
        }
    }
}

}  // namespace

TJournalContents ReadJournalFolder(const std::string& resultsFolder)
{
    TJournalContents contents;
    std::vector<std::string> names;
    if ((contents.FolderError = FolderNames(resultsFolder, names)))
        return contents;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = resultsFolder + PathSeparator + name;
        // Only regular files are read: a pipe would wait for a writer for ever.
        // The answers files beside the journal files are read on their own.
        if (IsAnswersFileName(name))
            continue;
        if (!EndsWithCsv(name) || PathKindOf(path) != pkFile) {
            ++contents.OtherFiles;
            continue;
        }
        std::uint64_t size = 0;
        if (!FileSizeOf(path, size) && size > LargestJournalFile) {
            contents.Unreadable.push_back(Printable(name) + " (завеликий для журналу: " +
                                          std::to_string(size / (1024 * 1024)) + " МБ)");
            continue;
        }
        std::string bytes;
        if (const TSystemError error = ReadWholeFile(path, bytes)) {
            contents.Unreadable.push_back(Printable(name) + " (" + SystemReason(error) + ")");
            continue;
        }
        ReadJournalFile(name, bytes, contents);
    }
    std::stable_sort(contents.Rows.begin(), contents.Rows.end(),
                     [](const TJournalRow& a, const TJournalRow& b) { return a.Utc < b.Utc; });
    return contents;
}

std::optional<std::string> ParseReportDate(const std::string& text)
{
    std::string iso;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        iso = text;
    else if (text.size() == 10 && text[2] == '.' && text[5] == '.')
        iso = text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
    else
        return std::nullopt;
    // The journal's own time check decides whether the day exists.
    if (!JournalTimeToUtc(iso + "T00:00:00+00:00"))
        return std::nullopt;
    return iso;
}

std::vector<TJournalRow> FilterRows(const std::vector<TJournalRow>& rows, const TResultsFilter& filter)
{
    std::vector<TJournalRow> kept;
    for (const TJournalRow& row : rows) {
        if (!filter.Since.empty() && row.Record.Time.compare(0, 10, filter.Since) < 0)
            continue;
        if (filter.Level && row.Record.Level != banks::LevelCaption(*filter.Level))
            continue;
        kept.push_back(row);
    }
    return kept;
}

}  // namespace results
