/*
 * Reads every CSV journal file of a Results folder into one time-ordered list of rows, counting
 * damaged lines and unreadable files on the way. ReadJournalFolder fills a TJournalContents, and
 * FilterRows narrows its rows by date and level. The writers then print them as an aligned text
 * table with a per-level summary, as one merged CSV, or as the note about what was skipped. Local
 * helpers make file names printable, measure and pad UTF-8 text, and keep fields from being taken
 * for spreadsheet formulas.
 */
#include "bank/ResultsReport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "bank/LevelName.h"
#include "bank/Utf8Text.h"
#include "core/Errors.h"
#include "core/Grade.h"
#include "core/Platform.h"

namespace bank {
namespace {

// The most file:line places kept in SkippedWhere; Skipped still counts every damaged line.
constexpr std::size_t SkippedShown = 10;
// A journal file grows by some 80 bytes a test; anything near this size was not written by the
// program, and reading it whole would only tie up the teacher's memory.
constexpr std::uintmax_t LargestJournalFile = 64 * 1024 * 1024;
// One ByGrade slot for each grade.
constexpr int GradeCount = 13;  // "0" to "12"

bool EndsWithCsv(const std::string& name)
{
    // Names shorter than four bytes cannot end in ".csv". The comparison ignores case, so "A.CSV"
    // is read too.
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    // Bytes pass through unsigned char so non-ASCII bytes never reach tolower as negative values.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix == ".csv";
}

// A file name as it may be shown on a terminal: no control characters, valid UTF-8.
std::string Printable(const std::string& name)
{
    // The name is decoded to code points, C0 controls, DEL and C1 controls become '?', and the
    // result is re-encoded. A name therefore cannot carry control sequences to the terminal.
    std::u32string text = DecodeUtf8(name);
    for (char32_t& c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = U'?';
    return EncodeUtf8(text);
}

void ReadJournalFile(const std::string& name, const std::string& bytes, TJournalContents& contents)
{
    std::size_t start = 0;
    // start moves past each '\n'. A last line without a newline ends at the file's end, and a
    // final newline adds no empty extra line because the loop stops at the end.
    for (int line = 1; start < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view text(bytes.data() + start, end - start);
        start = end + 1;
        // The byte-order mark is removed only at the very start of the file.
        if (line == 1 && text.starts_with(JournalByteOrderMark))
            text.remove_prefix(JournalByteOrderMark.size());
        // One '\r' is removed, so CRLF and LF files read alike.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // The header and empty lines are skipped without counting as damage.
        if (text.empty() || text == JournalHeader())
            continue;
        if (auto record = ParseJournalLine(text)) {
            // The record's time is converted to UTC, which ReadJournalFolder uses for the sort.
            const int64_t utc = *JournalTimeToUtc(record->Time);
            contents.Rows.push_back({std::move(*record), utc, name, line});
        } else {
            // Every bad line is counted, but only the first few places are kept.
            ++contents.Skipped;
            if (contents.SkippedWhere.size() < SkippedShown)
                contents.SkippedWhere.push_back(Printable(name) + ":" + std::to_string(line));
        }
    }
}

std::size_t Width(const std::string& utf8)
{
    // Width is counted in code points, not bytes, so Cyrillic text aligns: "Рівень" is 12 bytes
    // but 6 wide.
    return DecodeUtf8(utf8).size();
}

std::string Padded(const std::string& text, std::size_t width, bool right)
{
    // Text already as wide as the column or wider gets no fill.
    const std::size_t fill = width > Width(text) ? width - Width(text) : 0;
    return right ? std::string(fill, ' ') + text : text + std::string(fill, ' ');
}

void WriteColumns(const std::vector<std::vector<std::string>>& table, const std::vector<bool>& rightAligned,
                  std::ostream& out)
{
    // The widths are sized by rightAligned, so no row may have more cells than it has flags.
    std::vector<std::size_t> widths(rightAligned.size(), 0);
    for (const auto& row : table)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    for (const auto& row : table) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "  " : "") + Padded(row[i], widths[i], rightAligned[i]);
        // Trailing spaces are trimmed so a padded last column leaves no blanks at the line's end.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
    }
}

std::string ShownTime(const std::string& isoTime)
{
    std::string shown = isoTime;
    shown[10] = ' ';
    return shown;
}

std::string LevelShown(const std::string& level)
{
    return level.empty() ? "(без рівня)" : level;
}

// A mean with two decimals and the decimal comma.
std::string Mean(long total, long count)
{
    const long hundredths = (total * 200 + count) / (2 * count);  // rounded half up
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%02ld", hundredths / 100, hundredths % 100);
    return text;
}

std::string SpreadsheetSafe(const std::string& field)
{
    // A field starting with =, +, - or @ gets an apostrophe, so "=SUM" becomes "'=SUM".
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        return "'" + field;
    return field;
}

}  // namespace

TJournalContents ReadJournalFolder(const std::string& resultsFolder)
{
    TJournalContents contents;
    std::vector<std::string> names = FolderNames(resultsFolder);
    // The names are sorted, and the later stable sort by time keeps that file order, then line
    // order, for rows of the same moment.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = resultsFolder + PathSeparator + name;
        std::error_code statusError;
        // Only regular files are read: a pipe would wait for a writer for ever.
        if (!EndsWithCsv(name) || !std::filesystem::is_regular_file(PathFromUtf8(path), statusError)) {
            ++contents.OtherFiles;
            continue;
        }
        const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), statusError);
        // If the size cannot be read, the limit check is skipped and ReadWholeFile reports any
        // failure itself.
        if (!statusError && size > LargestJournalFile) {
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
    // The two layouts are told apart by where the separators stand. DD.MM.YYYY is rearranged from
    // its substrings, and the digits themselves are not checked here.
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
        // "YYYY-MM-DD" strings compare in the order of time, so the first ten characters of the
        // row's time decide.
        if (!filter.Since.empty() && row.Record.Time.compare(0, 10, filter.Since) < 0)
            continue;
        // The level is matched by its caption text, as the journal stores it.
        if (filter.Level && row.Record.Level != LevelCaption(*filter.Level))
            continue;
        kept.push_back(row);
    }
    return kept;
}

void WriteResultsTable(const std::vector<TJournalRow>& rows, std::ostream& out)
{
    if (rows.empty()) {
        out << "Записів немає.\n";
        return;
    }
    std::vector<std::vector<std::string>> table = {
        {"Дата і час", "Комп'ютер", "Користувач", "Рівень", "Правильні", "Неправильні", "Оцінка", "Секунди"}};
    for (const TJournalRow& row : rows) {
        const TJournalRecord& r = row.Record;
        table.push_back({ShownTime(r.Time), r.Computer, r.Login, LevelShown(r.Level), std::to_string(r.Correct),
                         std::to_string(r.Wrong), r.Grade, std::to_string(r.Seconds)});
    }
    WriteColumns(table, {false, false, false, false, true, true, true, true}, out);

    // The summary, level by level in the order of the menu; runs without a level come last.
    struct TSummary {
        std::string Name;
        long Runs = 0;
        long GradeTotal = 0;
        std::array<long, GradeCount> ByGrade{};
    };
    std::vector<TSummary> summaries;
    // One summary for each level in AllLevels order, then one with an empty name for rows without
    // a level. A row whose level matches none of them appears in the table but in no summary.
    for (const TLevel level : AllLevels)
        summaries.push_back({LevelCaption(level)});
    summaries.push_back({""});
    for (const TJournalRow& row : rows) {
        for (TSummary& summary : summaries) {
            if (summary.Name != row.Record.Level)
                continue;
            // The grade text is parsed with std::stoi.
            const int grade = std::stoi(row.Record.Grade);
            ++summary.Runs;
            summary.GradeTotal += grade;
            ++summary.ByGrade[static_cast<std::size_t>(grade)];
        }
    }
    std::vector<std::vector<std::string>> totals = {{"Рівень", "Кількість проходжень", "Середня оцінка"}};
    for (int grade = 0; grade < GradeCount; ++grade)
        totals[0].push_back(std::to_string(grade));
    for (const TSummary& summary : summaries) {
        // Levels with no runs are left out of the summary.
        if (summary.Runs == 0)
            continue;
        std::vector<std::string> line = {LevelShown(summary.Name), std::to_string(summary.Runs),
                                         Mean(summary.GradeTotal, summary.Runs)};
        for (const long count : summary.ByGrade)
            line.push_back(std::to_string(count));
        totals.push_back(std::move(line));
    }
    out << "\nПідсумок за рівнями (скільки разів поставлено кожну оцінку 0–12):\n";
    std::vector<bool> right(totals[0].size(), true);
    right[0] = false;
    WriteColumns(totals, right, out);
}

void WriteResultsCsv(const std::vector<TJournalRow>& rows, std::ostream& out)
{
    // The file opens with the byte-order mark, then the header ended by CRLF.
    out << JournalByteOrderMark << JournalHeader() << "\r\n";
    for (const TJournalRow& row : rows) {
        TJournalRecord record = row.Record;
        // Only Computer and Login are passed through SpreadsheetSafe; the other fields are written
        // as parsed.
        record.Computer = SpreadsheetSafe(record.Computer);
        record.Login = SpreadsheetSafe(record.Login);
        out << FormatJournalLine(record);
    }
}

void WriteSkippedNote(const TJournalContents& contents, std::ostream& out)
{
    if (contents.Skipped > 0) {
        out << "Примітка: пропущено рядків, що не є записами журналу (пошкоджені або чужі): " << contents.Skipped
            << " (";
        for (std::size_t i = 0; i < contents.SkippedWhere.size(); ++i)
            out << (i ? ", " : "") << contents.SkippedWhere[i];
        // ", …" follows when more lines were skipped than places were kept.
        if (contents.SkippedWhere.size() < static_cast<std::size_t>(contents.Skipped))
            out << ", …";
        out << ").\n";
    }
    for (const std::string& file : contents.Unreadable)
        out << "Примітка: не вдалося прочитати файл " << file << ".\n";
}

}  // namespace bank
