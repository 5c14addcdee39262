/*
 * Gathers every journal row in the Results folder into one time-ordered list, then filters rows
 * for reports and works out report periods. ReadJournalFolder lists the folder and reads each
 * regular CSV file that is not an answers file. It passes each file's bytes to ReadJournalFile,
 * which adds parsed rows to the shared TJournalContents and counts the lines it cannot parse.
 * MatchesFilter and FilterRows apply a TResultsFilter to the rows. ParseReportDate, WeekOf and
 * SemesterOf produce the "YYYY-MM-DD" bounds those filters compare with.
 */
#include "results/JournalRows.h"

#include <algorithm>
#include <cstdio>

#include "banks/LevelName.h"
#include "core/Errors.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "results/ResultsFiles.h"

namespace results {
namespace {

using detail::Printable;

// Caps SkippedWhere only. Skipped keeps counting every bad line, so a file with 25 damaged lines
// gives Skipped 25 but only 10 places.
constexpr std::size_t SkippedShown = 10;

// Appends to contents without clearing it, so rows from every file of the folder collect in one
// list. Line numbers are those ForEachLine passes, which the header documents as counted from 1.
void ReadJournalFile(const std::string& name, const std::string& bytes, TJournalContents& contents)
{
    detail::ForEachLine(bytes, [&](int line, std::string_view text) {
        // The header and blank lines are neither records nor damage, so they add to no count.
        if (text.empty() || IsJournalHeader(text))
            return;
        if (auto record = ParseJournalLine(text)) {
            // The dereference relies on ParseJournalLine having accepted a time that
            // JournalTimeToUtc can convert.
            const int64_t utc = *JournalTimeToUtc(record->Time);
            contents.Rows.push_back({std::move(*record), utc, name, line});
        } else {
            ++contents.Skipped;
            // Only the first SkippedShown places are kept, across all files together, not per
            // file.
            if (contents.SkippedWhere.size() < SkippedShown)
                contents.SkippedWhere.push_back(Printable(name) + ":" + std::to_string(line));
        }
    });
}

}  // namespace

TJournalContents ReadJournalFolder(const std::string& resultsFolder)
{
    TJournalContents contents;
    std::vector<std::string> names;
    // If the folder cannot be listed, FolderError is set and every count stays at zero.
    if ((contents.FolderError = FolderNames(resultsFolder, names)))
        return contents;
    // Sorting the names fixes the file order, so rows with equal moments keep the same order
    // through the stable sort below on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = resultsFolder + PathSeparator + name;
        // Only regular files are read: a pipe would wait for a writer for ever.
        // The answers files beside the journal files are read on their own.
        if (IsAnswersFileName(name))
            continue;
        // Anything that is not a regular "*.csv" file counts as OtherFiles. Answers files are
        // skipped before this check, so they are not counted.
        if (!detail::EndsWithCsv(name) || PathKindOf(path) != pkFile) {
            ++contents.OtherFiles;
            continue;
        }
        std::uint64_t size = 0;
        // The size limit applies only when the size could be read. If FileSizeOf fails,
        // ReadWholeFile below reports its own reason. The size is shown in whole megabytes,
        // rounded down.
        if (!FileSizeOf(path, size) && size > detail::LargestJournalFile) {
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
    // A stable sort keeps rows with the same Utc in file-name order, then line order.
    std::stable_sort(contents.Rows.begin(), contents.Rows.end(),
                     [](const TJournalRow& a, const TJournalRow& b) { return a.Utc < b.Utc; });
    return contents;
}

std::optional<std::string> ParseReportDate(const std::string& text)
{
    std::string iso;
    // Accepts only the two fixed shapes, by length and punctuation. The "DD.MM.YYYY" form is
    // rearranged by taking year, month and day from offsets 6, 3 and 0.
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

namespace {

std::string_view Trimmed(std::string_view text)
{
    // Only plain spaces are trimmed; tabs and other blanks stay.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Days since 1970-01-01 of "YYYY-MM-DD", and back.
std::optional<int64_t> DayNumber(const std::string& day)
{
    // Midnight UTC of the day, divided by 86400, gives whole days since 1970-01-01. Any text that
    // is not ten characters long is rejected.
    const auto utc = JournalTimeToUtc(day + "T00:00:00+00:00");
    if (day.size() != 10 || !utc)
        return std::nullopt;
    return *utc / 86400;
}

std::string DayText(int64_t days)
{
    // Civil date from days (the inverse of the journal's own day count).
    days += 719468;
    // Adding 719468 counts days from a base on the first of March, so each year ends with February
    // and the leap day falls last. 146097 is the number of days in a 400-year era. Negative day
    // counts are shifted before dividing so the era rounds down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Corrects for the leap days inside the era to get the year of the era. For days 0: era 4,
    // dayOfEra 135080, yearOfEra 369.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // With years starting in March, months map by the 153-days-per-five-months pattern. For days
    // 0, dayOfYear 306 gives shifted 10, which gives day 1, month 1, year 369+1600+1 = 1970.
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // shifted counts months from March, so values 10 and 11 are January and February of the next
    // civil year; the year therefore gains one below.
    const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day));
    return text;
}

}  // namespace

bool MatchesFilter(const TJournalRecord& record, const TResultsFilter& filter)
{
    // The first ten characters of Time are its "YYYY-MM-DD" date, and that form sorts as text in
    // date order, so Since and Until include both end days.
    if (!filter.Since.empty() && record.Time.compare(0, 10, filter.Since) < 0)
        return false;
    if (!filter.Until.empty() && record.Time.compare(0, 10, filter.Until) > 0)
        return false;
    if (filter.Level && record.Level != banks::LevelCaption(*filter.Level))
        return false;
    // SplitStudentField fails for a test taken without a name. Such a test fails any class filter
    // and is matched by login for the name filter.
    const std::optional<TStudent> student = SplitStudentField(record.Student);
    // The class must match whole, ignoring letter case. "7-б" matches "7-Б", but "7" does not.
    if (const std::string_view wanted = Trimmed(filter.Class); !wanted.empty())
        if (!student || FoldCase(student->Class) != FoldCase(wanted))
            return false;
    // The name only needs to appear as a substring, ignoring letter case, so "олена" matches a
    // name containing "Олена".
    if (const std::string_view wanted = Trimmed(filter.Name); !wanted.empty())
        if (FoldCase(student ? student->Name : record.Login).find(FoldCase(wanted)) == std::string::npos)
            return false;
    return true;
}

std::vector<TJournalRow> FilterRows(const std::vector<TJournalRow>& rows, const TResultsFilter& filter)
{
    std::vector<TJournalRow> kept;
    for (const TJournalRow& row : rows)
        if (MatchesFilter(row.Record, filter))
            kept.push_back(row);
    return kept;
}

std::optional<TPeriod> WeekOf(const std::string& day)
{
    // Monday's number is found by subtracting (days+3) mod 7. The extra +7 and mod keep the result
    // positive for days before 1970. Days 0, a Thursday, gives 3, so the week runs from 1969-12-29
    // to 1970-01-04.
    const auto days = DayNumber(day);
    if (!days)
        return std::nullopt;
    // 1970-01-01 was a Thursday: Monday is three days on from it in the week's count.
    const int64_t monday = *days - ((*days + 3) % 7 + 7) % 7;
    return TPeriod{DayText(monday), DayText(monday + 6)};
}

std::optional<TPeriod> SemesterOf(const std::string& day)
{
    if (!DayNumber(day))
        return std::nullopt;
    const std::string year = day.substr(0, 4);
    // Months "09" to "12" compare at or above "09" as text, giving September to December of the
    // same year. All other months give January to August.
    if (day.compare(5, 2, "09") >= 0)
        return TPeriod{year + "-09-01", year + "-12-31"};
    return TPeriod{year + "-01-01", year + "-08-31"};
}

}  // namespace results
