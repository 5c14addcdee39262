#pragma once
// One row of the results journal and its text form. The journal is a CSV file per computer and
// user in the program folder's Results folder: UTF-8 with a byte-order mark so that spreadsheet
// programs read the Cyrillic text, ";" between the fields (the usual separator where the decimal
// sign is a comma), CR LF line ends, and a header as the first line.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct TJournalRecord {
    std::string Time;       // local time with its offset, "2026-12-16T09:05:07+02:00"
    std::string Computer;   // UTF-8
    std::string Login;      // UTF-8
    std::string Level;      // the level's name in UTF-8 ("Легкі"), empty for a run without a level
    int32_t Correct = 0;
    int32_t Wrong = 0;
    std::string Grade;      // "0" to "12"
    int64_t Seconds = 0;    // seconds the test's clock ran in this run
    std::string Student;    // "Прізвище Ім'я, Клас" as the student typed it (StudentField); empty
                            // where the name is not asked, and in rows written before it was

    bool operator==(const TJournalRecord&) const = default;
};

// "\xEF\xBB\xBF": the byte-order mark that opens every journal file.
extern const std::string_view JournalByteOrderMark;

// The header line without its line end. Files begun before the student's name was asked have the
// header without its last field, "Учень", and rows without it; they read all the same.
const std::string& JournalHeader();

// The header line of either form, without its line end.
bool IsJournalHeader(std::string_view line);

// Whether a file name of the Results folder is an answers file (AnswersFileName's form).
bool IsAnswersFileName(std::string_view name);

// The record as one line of the file, ending with CR LF. A field holding the separator, a quote
// or a line break is quoted, with its quotes doubled.
std::string FormatJournalLine(const TJournalRecord& record);

// A line as FormatJournalLine writes it (with or without its line end) back into a record, or
// nothing when it is no record: the header, a damaged line, or one that a person or another
// program wrote. Every field is checked: the time's form, a known level name, counts that fit a
// test of 20 questions, the grade that the scale gives for the count, and no control characters
// or broken UTF-8 anywhere.
std::optional<TJournalRecord> ParseJournalLine(std::string_view line);

// Whether a level name is one of the four, or empty (a run started without a level).
bool IsKnownLevelName(std::string_view name);

// The student's name and class as one field: "Петренко Олена, 7-Б". The class holds no comma, so
// the field splits again at its last ", ".
struct TStudent {
    std::string Name;
    std::string Class;
};
std::string StudentField(std::string_view name, std::string_view className);
std::optional<TStudent> SplitStudentField(std::string_view field);
// Empty, or a name and a class as StudentField joins them.
bool IsStudentField(std::string_view field);

// ISO 8601 local time with the offset from UTC, to the second.
std::string IsoLocalTime(std::time_t moment);

// The moment a journal time stands for, in seconds since 1970 UTC; nothing for a text that is no
// time of the journal's form.
std::optional<int64_t> JournalTimeToUtc(std::string_view isoTime);

// "<computer>_<login>.csv". Each part keeps letters, digits, "-", "_" and single inner dots; any
// other character becomes "_", so the name can hold no path separator and no "..". Each part is
// cut to at most 64 bytes, at a character boundary; an empty part reads "unknown". A name that
// would end in ".answers.csv" ends in "_answers.csv" instead.
std::string JournalFileName(std::string_view computer, std::string_view login);

// "<computer>_<login>.answers.csv": the answers file beside the journal file of the same user.
std::string AnswersFileName(std::string_view computer, std::string_view login);
