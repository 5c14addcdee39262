// Question files on any bytes: the line rule (SplitQuestionText), the validity rule
// (CheckQuestionText, IsValidQuestionText), a file written by SaveQuestionText holding exactly
// the text, and ReadQuestionFile giving the lines 0 to 8 of that file.
#include <array>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/FileIo.h"
#include "core/Questions.h"
#include "core/platform/Files.h"

namespace {

// How many line breaks the text holds: CR LF, a lone CR and a lone LF each count once.
std::size_t CountBreaks(std::string_view text, std::size_t& breakBytes)
{
    // breakBytes is an out-parameter and is reset here, so its value on entry never matters. For
    // "a\r\nb\rc\n" the loop counts 3 breaks and 4 break bytes.
    std::size_t breaks = 0;
    breakBytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF is one break of two bytes; ++i steps past the LF so it is not
        // counted again as a lone LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++breaks, breakBytes += 2, ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            ++breaks, ++breakBytes;
        }
    }
    return breaks;
}

// Works out from the split lines what CheckQuestionText must answer. Lines past the end read as
// empty, and an empty flag is bad. The first bad flag, in the order 4, 6, 8, decides. Otherwise
// the number of "1" flags decides: 0 gives qcNoCorrect, 1 gives qcValid, 2 gives qcTwoCorrect, 3
// gives qcThreeCorrect. For flags "1", "0", "1" the count is 2, so the answer is qcTwoCorrect.
TQuestionCheck ExpectedCheck(const std::vector<std::string>& lines)
{
    const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    constexpr std::array<TQuestionCheck, 3> badFlag{qcBadFlag4, qcBadFlag6, qcBadFlag8};
    int correct = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string flag = line(4 + 2 * k);
        if (flag != "0" && flag != "1")
            return badFlag[k];
        correct += flag == "1";
    }
    if (correct == 2)
        return qcTwoCorrect;
    if (correct == 3)
        return qcThreeCorrect;
    return correct == 0 ? qcNoCorrect : qcValid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);

    const std::vector<std::string> lines = SplitQuestionText(text);
    std::size_t breakBytes = 0;
    // Even empty text has no breaks, so it must still split into one empty line.
    fuzz::Check(lines.size() == CountBreaks(text, breakBytes) + 1, "one line more than breaks");
    std::size_t lineBytes = 0;
    std::string joined;
    for (const std::string& line : lines) {
        fuzz::Check(line.find_first_of("\r\n") == std::string::npos, "no line holds a break");
        lineBytes += line.size();
        joined += line;
    }
    fuzz::Check(lineBytes + breakBytes == text.size(), "lines and breaks make up the whole text");
    // Dropping every CR and LF from the text must leave exactly the lines laid end to end, so the
    // split neither loses, adds nor reorders any other byte.
    std::string withoutBreaks(text);
    std::erase_if(withoutBreaks, [](char c) { return c == '\r' || c == '\n'; });
    fuzz::Check(joined == withoutBreaks, "the lines are the text's own bytes, in order");

    const TQuestionCheck check = CheckQuestionText(text);
    fuzz::Check(check == ExpectedCheck(lines), "the validity rule on lines 4, 6 and 8");
    fuzz::Check(IsValidQuestionText(text) == (check == qcValid), "IsValidQuestionText agrees");

    const std::string fileName = (fuzz::ScratchFolder() / "nuz0.tx").string();
    SaveQuestionText(fileName, text);
    std::string stored;
    fuzz::Check(!ReadWholeFile(fileName, stored) && stored == text, "saved byte for byte");
    // The file is read back even when the text failed the validity rule, so reading is checked on
    // any bytes. A flag counts as correct only when its line is exactly "1".
    const TQuestion question = ReadQuestionFile(fileName);
    const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    for (std::size_t k = 0; k < 3; ++k) {
        fuzz::Check(question.TextLines[k] == line(k), "question lines 0, 1, 2");
        fuzz::Check(question.Answers[k] == line(3 + 2 * k), "answers at lines 3, 5, 7");
        fuzz::Check(question.Correct[k] == (line(4 + 2 * k) == "1"), "flags at lines 4, 6, 8");
    }
    return 0;
}
