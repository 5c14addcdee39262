#pragma once
// One row of the answers file: how one question of a finished test was answered. The answers file
// lies beside the user's journal file, "Results/<computer>_<login>.answers.csv", in the journal's
// own form (UTF-8 with a byte-order mark, ";" between the fields, CR LF, a header line), and gets
// the 20 rows of a test together with that test's journal row. The time, computer, login and
// student are the journal row's, which ties the two together.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TAnswerRecord {
    std::string Time;         // as in the test's journal row
    std::string Computer;     // UTF-8
    std::string Login;        // UTF-8
    std::string Student;      // as in the journal row: "Прізвище Ім'я, Клас", or empty
    std::string Level;        // the level's name in UTF-8 ("Легкі")
    int32_t Position = 1;     // 1 to 20: the question's place in the test
    std::string File;         // "nuz7.tx"
    std::string Fingerprint;  // QuestionFingerprint of the file's bytes as the test read them
    int Chosen = 0;           // 1, 2 or 3; 0 where no answer was accepted for the question
    bool Correct = false;

    bool operator==(const TAnswerRecord&) const = default;
};

// The header line without its line end.
const std::string& AnswersHeader();

// The record as one line, ending with CR LF. A question left without an accepted answer has an
// empty "Вибрано" and "Правильно" 0.
std::string FormatAnswerLine(const TAnswerRecord& record);

// A line back into a record, or nothing when it is none: the header, a damaged or foreign line.
// Every field is checked: the time's form, one of the four level names, a position of 1 to 20, the
// file name of that level's bank ("<prefix><number>.tx"), twelve lower-case hexadecimal digits, a
// choice of 1 to 3 or none, a verdict of 0 or 1 (1 only with a choice), and no control characters
// or broken UTF-8 anywhere.
std::optional<TAnswerRecord> ParseAnswerLine(std::string_view line);
