/*
 * Turns journal records into CSV lines and back, and derives the names of each user's two files.
 * ParseJournalLine accepts only what FormatJournalLine could have written, checking each field
 * with the time, level, grade and student helpers here. IsoLocalTime writes the time form that
 * JournalTimeToUtc reads back. JournalFileName and AnswersFileName share FileStem, so a user's two
 * files differ only by their suffix.
 */
#include "core/JournalRecord.h"

#include <cstdio>
#include <vector>

#include "core/Cp1251.h"
#include "core/CsvLine.h"
#include "core/Grade.h"
#include "core/Questions.h"
#include "core/TestRun.h"
#include "core/Utf8.h"
#include "core/platform/Machine.h"

const std::string_view JournalByteOrderMark = "\xEF\xBB\xBF";

namespace {

// Rows written before the student's name was asked have no "Учень" field.
constexpr std::size_t FieldCountWithoutStudent = 8;
// ParseJournalLine accepts both counts; only a nine-field row fills Student.
constexpr std::size_t FieldCount = 9;
// A byte limit, checked before each whole character is added, so a part never ends inside a
// multibyte character.
constexpr std::size_t NamePartLimit = 64;

}  // namespace

bool IsKnownLevelName(std::string_view name)
{
    if (name.empty())
        return true;  // a run started without a level
    for (const TLevel level : AllLevels)
        if (Cp1251ToUtf8(LevelInfo(level).Caption) == name)
            return true;
    return false;
}

namespace {

// Reads text[from] to text[from + count - 1]; JournalTimeToUtc checks that the text is 25 bytes
// long before any call, so these stay in range.
bool Digits(std::string_view text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Number(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    // For "2026" the value runs 2, 20, 202, 2026; at most four digits are read, so the int cannot
    // overflow.
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2;
    // Rounds down for negative years, so that era counts whole 400-year cycles of 146097 days.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12; JournalTimeToUtc checks that before it asks, and its "||" order
    // means no out-of-range month reaches this call.
    return month == 2 && leap ? 29 : days[month - 1];
}

// A name part for a file: see JournalFileName.
std::string SafeNamePart(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        // A length of 0 marks a byte that starts no valid character: it becomes "_" and the loop
        // moves on by one byte.
        std::size_t length = DecodeUtf8At(text, pos, c);
        std::string piece;
        if (length == 0) {
            length = 1;
            piece = "_";
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_') {
            piece = std::string(1, static_cast<char>(c));
        } else if (c == '.') {
            // A dot may stand only between other characters: no hidden file, no "..".
            const bool inner = !out.empty() && out.back() != '.' && pos + 1 < text.size();
            // Only the dot is checked, not what follows it: ".a..b." becomes "_a._b_".
            piece = inner ? "." : "_";
        } else if (c > 0xA0 && c != 0xFEFF && !(c >= 0x2000 && c <= 0x206F)) {
            // Letters of other scripts stay readable; blanks and punctuation of the general
            // punctuation block do not.
            piece = std::string(text.substr(pos, length));
        } else {
            piece = "_";
        }
        // Stops at the first piece that would pass the limit, so the part may end up a little
        // shorter than 64 bytes.
        if (out.size() + piece.size() > NamePartLimit)
            break;
        out += piece;
        pos += length;
    }
    // The limit can stop the loop just after an inner dot and leave it last; it becomes "_", so no
    // part ends in a dot.
    while (!out.empty() && out.back() == '.')
        out.back() = '_';
    return out.empty() ? "unknown" : out;
}

}  // namespace

const std::string& JournalHeader()
{
    static const std::string header =
        "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди;Учень";
    return header;
}

bool IsJournalHeader(std::string_view line)
{
    const std::string& header = JournalHeader();
    constexpr std::string_view StudentColumn = ";Учень";
    // The older header is this one with its last column and the ";" before it cut off the end.
    return line == header || line == std::string_view(header).substr(0, header.size() - StudentColumn.size());
}

bool IsAnswersFileName(std::string_view name)
{
    // Only the suffix is checked; FileStem keeps every journal file name from ending this way.
    return name.ends_with(".answers.csv");
}

std::string FormatJournalLine(const TJournalRecord& record)
{
    // Nine fields in the header's order, with Student last, so ParseJournalLine reads the row with
    // its nine-field form.
    return CsvLine({record.Time, record.Computer, record.Login, record.Level, std::to_string(record.Correct),
                    std::to_string(record.Wrong), record.Grade, std::to_string(record.Seconds), record.Student}) +
           "\r\n";
}

std::optional<TJournalRecord> ParseJournalLine(std::string_view line)
{
    const auto fields = SplitCsvLine(line);
    // Eight fields is an older row: Student stays empty in the record.
    if (!fields || (fields->size() != FieldCount && fields->size() != FieldCountWithoutStudent))
        return std::nullopt;
    for (const std::string& field : *fields)
        if (!IsPlainText(field))
            return std::nullopt;
    const std::vector<std::string>& f = *fields;
    TJournalRecord record;
    record.Time = f[0];
    record.Computer = f[1];
    record.Login = f[2];
    record.Level = f[3];
    record.Grade = f[6];
    if (f.size() == FieldCount) {
        record.Student = f[8];
        if (!IsStudentField(record.Student))
            return std::nullopt;
    }
    const auto correct = ParseCsvNumber(f[4], 2);
    const auto wrong = ParseCsvNumber(f[5], 2);
    const auto seconds = ParseCsvNumber(f[7], 12);
    if (!JournalTimeToUtc(record.Time) || !IsKnownLevelName(record.Level) || !correct || !wrong || !seconds)
        return std::nullopt;
    // Rejects counts above one run's questions, and a grade other than the one GradeFor gives for
    // the correct count, such as a grade edited by hand.
    if (*correct + *wrong > QuestionsPerRun || GradeFor(static_cast<int32_t>(*correct)) != record.Grade)
        return std::nullopt;
    record.Correct = static_cast<int32_t>(*correct);
    record.Wrong = static_cast<int32_t>(*wrong);
    record.Seconds = *seconds;
    return record;
}

std::string StudentField(std::string_view name, std::string_view className)
{
    // SplitStudentField splits at the last ", ", so a name holding ", " comes back whole as long
    // as the class holds none.
    return std::string(name) + ", " + std::string(className);
}

std::optional<TStudent> SplitStudentField(std::string_view field)
{
    const std::size_t comma = field.rfind(", ");
    // "A, B" splits at 1 into "A" and "B"; ", B" (empty name, comma at 0) and "A, " (empty class,
    // comma + 2 equal to the size) give nothing.
    if (comma == std::string_view::npos || comma == 0 || comma + 2 >= field.size())
        return std::nullopt;
    return TStudent{std::string(field.substr(0, comma)), std::string(field.substr(comma + 2))};
}

bool IsStudentField(std::string_view field)
{
    return field.empty() || SplitStudentField(field).has_value();
}

std::string IsoLocalTime(std::time_t moment)
{
    const TLocalTime local = LocalTimeOf(moment);
    char text[64];
    // The sign and the size of the offset are printed apart: an offset of -12600 seconds is -210
    // minutes and prints "-03:30", not a negative hour.
    const long offsetMinutes = local.OffsetSeconds / 60;
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.Year, local.Month,
                  local.Day, local.Hour, local.Minute, local.Second, offsetMinutes < 0 ? '-' : '+',
                  magnitude / 60, magnitude % 60);
    return text;
}

std::optional<int64_t> JournalTimeToUtc(std::string_view t)
{
    // YYYY-MM-DDTHH:MM:SS+HH:MM
    if (t.size() != 25 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
        (t[19] != '+' && t[19] != '-') || t[22] != ':')
        return std::nullopt;
    if (!Digits(t, 0, 4) || !Digits(t, 5, 2) || !Digits(t, 8, 2) || !Digits(t, 11, 2) || !Digits(t, 14, 2) ||
        !Digits(t, 17, 2) || !Digits(t, 20, 2) || !Digits(t, 23, 2))
        return std::nullopt;
    const int year = Number(t, 0, 4), month = Number(t, 5, 2), day = Number(t, 8, 2);
    const int hour = Number(t, 11, 2), minute = Number(t, 14, 2), second = Number(t, 17, 2);
    const int offsetHours = Number(t, 20, 2), offsetMinutes = Number(t, 23, 2);
    // The day is checked against its own month, so the 29th of February passes only in a leap
    // year; a second of 60 is let through.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 60 || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    // An offset east of UTC is taken off: "09:05:07+02:00" is 07:05:07 UTC.
    const int64_t offset = (t[19] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

namespace {

// The stem both of a user's files share: "<computer>_<login>". A login that would end the stem in
// ".answers" ends it in "_answers", so that no journal file can take another user's answers
// file's name.
std::string FileStem(std::string_view computer, std::string_view login)
{
    std::string stem = SafeNamePart(computer) + "_" + SafeNamePart(login);
    constexpr std::string_view AnswersTag = ".answers";
    // Computer "PC" and login "x.answers" give the stem "PC_x.answers", which becomes
    // "PC_x_answers". The journal file is then "PC_x_answers.csv", not the name of the answers
    // file that "PC" and "x" would get.
    if (stem.size() >= AnswersTag.size() && std::string_view(stem).substr(stem.size() - AnswersTag.size()) == AnswersTag)
        stem[stem.size() - AnswersTag.size()] = '_';
    return stem;
}

}  // namespace

std::string JournalFileName(std::string_view computer, std::string_view login)
{
    return FileStem(computer, login) + ".csv";
}

std::string AnswersFileName(std::string_view computer, std::string_view login)
{
    return FileStem(computer, login) + ".answers.csv";
}
