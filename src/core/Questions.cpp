/*
 * Holds the level table and the question file format. One line splitter, VisitLines, serves
 * splitting, reading and checking, so all three agree on where a line ends. A question file's
 * first nine lines are three text lines, then three pairs of answer and flag. Reading keeps
 * whatever those lines hold, while checking requires exact "0"/"1" flags with one "1".
 */
#include "core/Questions.h"

#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace {

std::string Cp1251(std::string_view utf8) { return Utf8ToCp1251(utf8).Bytes; }

TLevelInfo MakeLevel(std::string_view captionUtf8, const char* folder, const char* prefix,
                     const char* counterKey)
{
    const std::string caption = Cp1251(captionUtf8);
    return {caption, Cp1251("Питання ") + caption, folder, prefix, counterKey};
}

// Calls visit(index, line) for the lines of the text by the line rule, up to and including line
// maxIndex; stops early when visit returns false.
template <typename Visit>
void VisitLines(std::string_view text, std::size_t maxIndex, Visit&& visit)
{
    std::size_t begin = 0;
    for (std::size_t index = 0; index <= maxIndex; ++index) {
        const std::size_t brk = text.find_first_of("\r\n", begin);
        // With no break left, the rest of the text is the last line, even when it is empty. So
        // "a\n" gives "a" and "", and an empty text gives one empty line.
        if (brk == std::string_view::npos) {
            visit(index, text.substr(begin));
            return;
        }
        if (!visit(index, text.substr(begin, brk - begin)))
            return;
        begin = brk + 1;
        // CR LF counts as one break. In "a\r\nb", brk is 1 and begin becomes 2, then skips the
        // '\n' to 3, so the next line is "b".
        if (text[brk] == '\r' && begin < text.size() && text[begin] == '\n')
            ++begin;
    }
}

constexpr std::size_t LastLineUsed = 8;

// Lines 0 to 8; lines the text does not have stay empty.
std::array<std::string_view, LastLineUsed + 1> FirstNineLines(std::string_view text)
{
    std::array<std::string_view, LastLineUsed + 1> lines{};
    VisitLines(text, LastLineUsed, [&](std::size_t index, std::string_view line) {
        lines[index] = line;
        return true;
    });
    return lines;
}

}  // namespace

const TLevelInfo& LevelInfo(TLevel level)
{
    // Built once, on the first call. at() throws std::out_of_range for a value outside the four
    // levels.
    static const std::array<TLevelInfo, 4> table{
        MakeLevel("Легкі", "Nuz", "nuz", "Number1"),
        MakeLevel("Середні", "Ser", "ser", "Number2"),
        MakeLevel("Достатні", "Dost", "dost", "Number3"),
        MakeLevel("Складні", "Vus", "vus", "Number4"),
    };
    return table.at(static_cast<std::size_t>(level));
}

std::string QuestionFileName(const std::string& exeDir, TLevel level, int32_t number)
{
    return exeDir + LevelInfo(level).Folder + PathSeparator + QuestionFileNamePart(level, number);
}

std::string QuestionFileNamePart(TLevel level, int32_t number)
{
    return LevelInfo(level).Prefix + std::to_string(number) + ".tx";
}

std::vector<std::string> SplitQuestionText(std::string_view text)
{
    std::vector<std::string> lines;
    // Using npos - 1 as the cap lets the loop run until the text runs out, without index ever
    // wrapping past maxIndex.
    VisitLines(text, std::string_view::npos - 1, [&](std::size_t, std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

TQuestion ReadQuestionFile(const std::string& fileName)
{
    std::string bytes;
    return ReadQuestionFile(fileName, bytes);
}

TQuestion ReadQuestionFile(const std::string& fileName, std::string& bytes)
{
    if (const TSystemError error = ReadWholeFile(fileName, bytes))
        throw EFileError("Cannot open file \"" + fileName + "\". " + SystemReason(error));
    // Lines the file lacks stay empty, so a short file reads as empty answers with no correct one.
    const auto lines = FirstNineLines(bytes);
    TQuestion question;
    for (std::size_t k = 0; k < 3; ++k) {
        question.TextLines[k] = lines[k];
        question.Answers[k] = lines[3 + 2 * k];
        question.Correct[k] = lines[4 + 2 * k] == "1";
    }
    return question;
}

TQuestionCheck CheckQuestionText(std::string_view text)
{
    const auto lines = FirstNineLines(text);
    int sum = 0;
    constexpr std::array<TQuestionCheck, 3> badFlag{qcBadFlag4, qcBadFlag6, qcBadFlag8};
    // Flags are checked in the order 4, 6, 8, and the first bad one is returned. Flags "1", "0",
    // "1" pass this loop with sum 2 and give qcTwoCorrect.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view flag = lines[4 + 2 * k];
        if (flag != "0" && flag != "1")
            return badFlag[k];
        sum += flag == "1" ? 1 : 0;
    }
    if (sum == 2)
        return qcTwoCorrect;
    if (sum == 3)
        return qcThreeCorrect;
    if (sum == 0)
        return qcNoCorrect;
    return qcValid;
}

bool IsValidQuestionText(std::string_view text) { return CheckQuestionText(text) == qcValid; }

TSystemError SaveQuestionText(const std::string& fileName, std::string_view text)
{
    const TReplaceResult result = ReplaceFileContents(fileName, text);
    // Either failing stage throws. Otherwise the file is in place, and only the rights warning
    // comes back.
    if (result.Stage == rsNotCreated)
        throw EFileError("Cannot create file \"" + fileName + "\". " + SystemReason(result.Error));
    if (result.Stage == rsNotWritten)
        throw EFileError("Stream write error");
    return result.RightsNotKept;
}
