/*
 * Formats and parses the rows of the answers file. FormatAnswerLine joins the ten fields with
 * CsvLine and ends the line with CR LF. ParseAnswerLine splits a line and checks every field,
 * returning a record only when all checks pass, so the header and damaged or foreign rows give
 * nothing.
 */
#include "core/AnswerRecord.h"

#include <vector>

#include "core/Cp1251.h"
#include "core/CsvLine.h"
#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/TestRun.h"

namespace {

constexpr std::size_t FieldCount = 10;

// The level whose name this is; the empty name of a run without a level is none here, since such
// a run draws no questions.
std::optional<TLevel> LevelNamed(std::string_view name)
{
    // The stored caption is converted to UTF-8 before the comparison, since rows hold level names
    // in UTF-8.
    for (const TLevel level : AllLevels)
        if (Cp1251ToUtf8(LevelInfo(level).Caption) == name)
            return level;
    return std::nullopt;
}

bool IsQuestionFileOf(TLevel level, std::string_view file)
{
    const std::string& prefix = LevelInfo(level).Prefix;
    if (!file.starts_with(prefix) || !file.ends_with(".tx"))
        return false;
    // The part between the prefix and ".tx" must be 1 to 10 digits with no leading zero:
    // <prefix>0.tx passes, <prefix>07.tx and <prefix>.tx do not.
    const std::string_view number = file.substr(prefix.size(), file.size() - prefix.size() - 3);
    if (number.empty() || number.size() > 10 || (number.size() > 1 && number[0] == '0'))
        return false;
    for (const char c : number)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsFingerprint(std::string_view text)
{
    // Exactly twelve characters, each a digit or a lower-case a to f; upper-case letters fail.
    if (text.size() != 12)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

const std::string& AnswersHeader()
{
    static const std::string header =
        "Дата і час;Комп'ютер;Користувач;Учень;Рівень;Номер у тесті;Файл;Відбиток;Вибрано;Правильно";
    return header;
}

std::string FormatAnswerLine(const TAnswerRecord& record)
{
    // A Chosen of 0 is written as an empty field, which ParseAnswerLine reads back as 0.
    return CsvLine({record.Time, record.Computer, record.Login, record.Student, record.Level,
                    std::to_string(record.Position), record.File, record.Fingerprint,
                    record.Chosen == 0 ? std::string() : std::to_string(record.Chosen),
                    record.Correct ? "1" : "0"}) +
           "\r\n";
}

std::optional<TAnswerRecord> ParseAnswerLine(std::string_view line)
{
    const auto fields = SplitCsvLine(line);
    if (!fields || fields->size() != FieldCount)
        return std::nullopt;
    for (const std::string& field : *fields)
        if (!IsPlainText(field))
            return std::nullopt;
    const std::vector<std::string>& f = *fields;
    TAnswerRecord record;
    record.Time = f[0];
    record.Computer = f[1];
    record.Login = f[2];
    record.Student = f[3];
    record.Level = f[4];
    record.File = f[6];
    record.Fingerprint = f[7];
    const auto level = LevelNamed(record.Level);
    const auto position = ParseCsvNumber(f[5], 2);
    // The position must lie between 1 and QuestionsPerRun, and the file must belong to the level
    // named in the same row.
    if (!JournalTimeToUtc(record.Time) || !IsStudentField(record.Student) || !level || !position ||
        *position < 1 || *position > QuestionsPerRun || !IsQuestionFileOf(*level, record.File) ||
        !IsFingerprint(record.Fingerprint))
        return std::nullopt;
    record.Position = static_cast<int32_t>(*position);
    if (f[8].empty())
        record.Chosen = 0;
    else if (f[8] == "1" || f[8] == "2" || f[8] == "3")
        record.Chosen = f[8][0] - '0';
    else
        return std::nullopt;
    if (f[9] != "0" && f[9] != "1")
        return std::nullopt;
    record.Correct = f[9] == "1";
    // A row marked correct without a choice contradicts itself and is refused.
    if (record.Correct && record.Chosen == 0)
        return std::nullopt;
    return record;
}
