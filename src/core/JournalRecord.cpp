#include "core/JournalRecord.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "core/Cp1251.h"
#include "core/Grade.h"
#include "core/Questions.h"
#include "core/TestRun.h"
#include "core/Utf8.h"
#include "core/platform/Machine.h"

const std::string_view JournalByteOrderMark = "\xEF\xBB\xBF";

namespace {

constexpr char Separator = ';';
constexpr std::size_t FieldCount = 8;
constexpr std::size_t NamePartLimit = 64;

std::string CsvField(std::string_view text)
{
    const bool quote = text.find_first_of(";\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Splits one line into its fields; nothing when a quoted field is left open or a quote stands
// inside an unquoted field.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= line.size())
                    return std::nullopt;
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += line[pos++];
            }
            if (pos < line.size() && line[pos] != Separator)
                return std::nullopt;
        } else {
            const std::size_t end = std::min(line.find(Separator, pos), line.size());
            field = std::string(line.substr(pos, end - pos));
            if (field.find('"') != std::string::npos)
                return std::nullopt;
            pos = end;
        }
        fields.push_back(std::move(field));
        if (pos >= line.size())
            return fields;
        ++pos;  // the separator
    }
}

// Valid UTF-8 without control characters: what a journal field may hold, and all that reaches
// the teacher's terminal from a file that a student can edit.
bool IsPlainText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, pos, c);
        if (length == 0 || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return false;
        pos += length;
    }
    return true;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

bool IsKnownLevelName(std::string_view name)
{
    if (name.empty())
        return true;  // a run started without a level
    for (const TLevel level : AllLevels)
        if (Cp1251ToUtf8(LevelInfo(level).Caption) == name)
            return true;
    return false;
}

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
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A name part for a file: see JournalFileName.
std::string SafeNamePart(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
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
            piece = inner ? "." : "_";
        } else if (c > 0xA0 && c != 0xFEFF && !(c >= 0x2000 && c <= 0x206F)) {
            // Letters of other scripts stay readable; blanks and punctuation of the general
            // punctuation block do not.
            piece = std::string(text.substr(pos, length));
        } else {
            piece = "_";
        }
        if (out.size() + piece.size() > NamePartLimit)
            break;
        out += piece;
        pos += length;
    }
    while (!out.empty() && out.back() == '.')
        out.back() = '_';
    return out.empty() ? "unknown" : out;
}

}  // namespace

const std::string& JournalHeader()
{
    static const std::string header =
        "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди";
    return header;
}

std::string FormatJournalLine(const TJournalRecord& record)
{
    std::string line = CsvField(record.Time);
    for (const std::string& field :
         {record.Computer, record.Login, record.Level, std::to_string(record.Correct),
          std::to_string(record.Wrong), record.Grade, std::to_string(record.Seconds)}) {
        line += Separator;
        line += CsvField(field);
    }
    return line + "\r\n";
}

std::optional<TJournalRecord> ParseJournalLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with(JournalByteOrderMark))
        line.remove_prefix(JournalByteOrderMark.size());
    const auto fields = SplitCsvLine(line);
    if (!fields || fields->size() != FieldCount)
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
    const auto correct = ParseNumber<int32_t>(f[4], 2);
    const auto wrong = ParseNumber<int32_t>(f[5], 2);
    const auto seconds = ParseNumber<int64_t>(f[7], 12);
    if (!JournalTimeToUtc(record.Time) || !IsKnownLevelName(record.Level) || !correct || !wrong || !seconds)
        return std::nullopt;
    if (*correct + *wrong > QuestionsPerRun || GradeFor(*correct) != record.Grade)
        return std::nullopt;
    record.Correct = *correct;
    record.Wrong = *wrong;
    record.Seconds = *seconds;
    return record;
}

std::string IsoLocalTime(std::time_t moment)
{
    const TLocalTime local = LocalTimeOf(moment);
    char text[64];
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
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 60 || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    const int64_t offset = (t[19] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::string JournalFileName(std::string_view computer, std::string_view login)
{
    return SafeNamePart(computer) + "_" + SafeNamePart(login) + ".csv";
}
