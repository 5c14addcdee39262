// The banks library's Aiken reader on any text, and its writer against it:
// - every question read has one to three text lines, three answers and a correct answer A to C,
//   with line numbers that point into the text in order;
// - a question read, written back as Aiken and read again is the same question;
// - any question file's question that the writer accepts reads back as that question.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "banks/Aiken.h"
#include "core/Cp1251.h"
#include "core/Questions.h"

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The question as a question file holds it; false when a text does not fit in Windows-1251.
bool ToQuestion(const banks::TAikenQuestion& aiken, TQuestion& question)
{
    question = {};
    for (std::size_t k = 0; k < aiken.TextLines.size() && k < 3; ++k) {
        const TCp1251Result bytes = Utf8ToCp1251(aiken.TextLines[k].Text);
        if (!bytes.Ok)
            return false;
        question.TextLines[k] = bytes.Bytes;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const TCp1251Result bytes = Utf8ToCp1251(aiken.Answers[k].Text);
        if (!bytes.Ok)
            return false;
        question.Answers[k] = bytes.Bytes;
        question.Correct[k] = static_cast<int>(k) == aiken.Correct;
    }
    return true;
}

// Reads Aiken text that should hold exactly `question` and checks that it does.
void CheckReadsAs(const std::string& aiken, const TQuestion& question)
{
    const banks::TAikenParse again = banks::ParseAiken(aiken);
    fuzz::Check(again.Problems.empty() && again.Questions.size() == 1,
                "written Aiken reads back as one question");
    const banks::TAikenQuestion& read = again.Questions.front();
    std::vector<std::string> expectedLines;
    for (const std::string& line : question.TextLines)
        if (!IsBlank(Cp1251ToUtf8(line)))
            expectedLines.push_back(Cp1251ToUtf8(line));
    fuzz::Check(read.TextLines.size() == expectedLines.size(), "the same number of text lines");
    for (std::size_t k = 0; k < expectedLines.size(); ++k)
        fuzz::Check(read.TextLines[k].Text == expectedLines[k], "the same text lines");
    for (std::size_t k = 0; k < 3; ++k) {
        fuzz::Check(read.Answers[k].Text == Cp1251ToUtf8(question.Answers[k]), "the same answers");
        fuzz::Check(question.Correct[k] == (read.Correct == static_cast<int>(k)), "the same key");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);

    const banks::TAikenParse parse = banks::ParseAiken(text);
    int previousLine = 0;
    for (const banks::TAikenQuestion& question : parse.Questions) {
        fuzz::Check(!question.TextLines.empty() && question.TextLines.size() <= 3, "one to three text lines");
        fuzz::Check(question.Correct >= 0 && question.Correct <= 2, "the correct answer is A, B or C");
        fuzz::Check(question.FirstLine > previousLine && question.FirstLine == question.TextLines[0].Number,
                    "questions in the order of the text");
        previousLine = question.Answers[2].Number;
        fuzz::Check(question.Answers[0].Number < question.Answers[1].Number &&
                        question.Answers[1].Number < question.Answers[2].Number &&
                        question.TextLines.back().Number < question.Answers[0].Number,
                    "text lines, then options A, B, C");

        TQuestion stored;
        if (!ToQuestion(question, stored))
            continue;  // not for a question file; the import refuses it
        std::string reason;
        const std::optional<std::string> written = banks::FormatAikenQuestion(stored, reason);
        fuzz::Check(written.has_value(), "a question read from Aiken can be written as Aiken");
        CheckReadsAs(*written, stored);
    }
    for (const banks::TAikenProblem& problem : parse.Problems)
        fuzz::Check(problem.Line >= 1 && !problem.Message.empty(), "a problem names its line");

    // The same bytes as a question file (Windows-1251), exported and read back.
    const std::vector<std::string> lines = SplitQuestionText(text);
    const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    TQuestion question;
    for (std::size_t k = 0; k < 3; ++k) {
        question.TextLines[k] = line(k);
        question.Answers[k] = line(3 + 2 * k);
        question.Correct[k] = line(4 + 2 * k) == "1";
    }
    std::string reason;
    if (const std::optional<std::string> written = banks::FormatAikenQuestion(question, reason))
        CheckReadsAs(*written, question);
    else
        fuzz::Check(!reason.empty(), "a refusal gives its reason");
    return 0;
}
