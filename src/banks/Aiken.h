#pragma once
// Moodle's Aiken format for multiple-choice questions, limited to what a question file holds:
// one to three lines of question text, exactly three options "A." "B." "C." (or "A)" "B)" "C)",
// with or without a blank after the mark), then "ANSWER: X". Texts here are UTF-8; line numbers count from 1 as text editors do.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Questions.h"

namespace banks {

struct TAikenLine {
    int Number = 0;    // line in the Aiken file, from 1
    std::string Text;  // UTF-8, as written (an option without its "A. ")
};

struct TAikenQuestion {
    int FirstLine = 0;
    std::vector<TAikenLine> TextLines;  // one to three
    std::array<TAikenLine, 3> Answers;
    int Correct = 0;  // 0, 1 or 2
};

struct TAikenProblem {
    int Line = 0;
    std::string Message;  // Ukrainian, UTF-8, without the line number
};

struct TAikenParse {
    std::vector<TAikenQuestion> Questions;
    std::vector<TAikenProblem> Problems;  // at most one per bad question
};

// text is UTF-8 without a byte-order mark. Only the structure is judged here; whether the texts
// fit in Windows-1251 is the caller's part.
TAikenParse ParseAiken(std::string_view text);

// Whether a line would be read as an option or an "ANSWER:" line rather than question text.
bool IsAikenMarkup(std::string_view line);

// A question as Aiken text (UTF-8, LF line ends, no blank line after it). Question lines that are
// empty or blank are dropped. nullopt with a Ukrainian reason when Aiken cannot carry the question
// faithfully: no question text at all, a question line that reads as markup, or not exactly one
// correct answer.
std::optional<std::string> FormatAikenQuestion(const TQuestion& question, std::string& reason);

}  // namespace banks
