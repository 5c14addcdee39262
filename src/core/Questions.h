#pragma once
// The level table, question file names, the line rule and the question file format.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/SystemError.h"

enum TLevel : int { lvEasy, lvMedium, lvSufficient, lvHard };

inline constexpr std::array<TLevel, 4> AllLevels{lvEasy, lvMedium, lvSufficient, lvHard};

// One row of the level table. Caption and StatusText are Windows-1251 texts.
struct TLevelInfo {
    std::string Caption;     // "Легкі"
    std::string StatusText;  // "Питання Легкі"
    std::string Folder;      // "Nuz"
    std::string Prefix;      // "nuz"
    std::string CounterKey;  // "Number1"
};

const TLevelInfo& LevelInfo(TLevel level);

// exeDir ends with a path separator: exeDir + Folder + the system's separator + Prefix + number +
// ".tx", so "Nuz/nuz0.tx" on Linux and "Nuz\nuz0.tx" on Windows.
std::string QuestionFileName(const std::string& exeDir, TLevel level, int32_t number);
// The same file's own name, without its folder: "nuz5.tx".
std::string QuestionFileNamePart(TLevel level, int32_t number);

// What a test shows of one question file.
struct TQuestion {
    std::array<std::string, 3> TextLines;  // lines 0, 1, 2
    std::array<std::string, 3> Answers;    // lines 3, 5, 7
    std::array<bool, 3> Correct{};         // lines 4, 6, 8 are exactly "1"
};

// CR LF, a lone CR and a lone LF are each one break; an empty text is one empty line.
std::vector<std::string> SplitQuestionText(std::string_view text);

// Throws EFileError("Cannot open file \"<name>\". <reason>").
TQuestion ReadQuestionFile(const std::string& fileName);
// The same, also handing back the file's bytes as they were read.
TQuestion ReadQuestionFile(const std::string& fileName, std::string& bytes);

// Why a text is no valid question text, in the order the checks run.
enum TQuestionCheck : int {
    qcValid,
    qcBadFlag4,       // line 4 is neither "0" nor "1"
    qcBadFlag6,
    qcBadFlag8,
    qcTwoCorrect,
    qcThreeCorrect,
    qcNoCorrect,
};

TQuestionCheck CheckQuestionText(std::string_view text);
bool IsValidQuestionText(std::string_view text);

// Writes the bytes unchanged through a temporary file in the same folder, renamed into place, so
// no reader ever sees half a question. The folder is not created. Throws EFileError with
// "Cannot create file \"<name>\". <reason>" or "Stream write error".
// Replaces the question file whole (see ReplaceFileContents). Throws EFileError where it could not.
// Returns, as a warning, why the replaced file's own rights could not be kept on the new one (on
// Windows, entries of its list of rights given to that file alone); empty where they were kept or
// there were none.
TSystemError SaveQuestionText(const std::string& fileName, std::string_view text);
