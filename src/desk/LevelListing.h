#pragma once
// What the desk lists of one level: every question file on the disk and every number 0 to 20
// without one, each with what the bank check says of it. Made afresh from the disk each time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banks/BankCheck.h"
#include "core/Questions.h"

namespace desk {

struct TQuestionRow {
    int32_t Number = 0;
    std::string File;                  // the name in the level folder, "nuz5.tx"
    bool Present = false;              // a file of that name is there
    std::optional<std::string> Bytes;  // what it holds; nothing when it cannot be read
    std::string ReadError;             // why it cannot be read
    std::vector<banks::TFinding> Findings;  // the check's findings about this file or number
};

struct TLevelListing {
    TLevel Level = lvEasy;
    std::vector<TQuestionRow> Rows;           // by number
    std::vector<banks::TFinding> LevelFindings;  // about the level as a whole: folder, counter, misnamed
    int32_t Counter = 0;
    std::optional<int32_t> Highest;           // the highest question number on the disk
    bool FolderMissing = false;
};

// The level of the program folder `folder` (ending with the path separator), with the findings of
// a check made of the same folder.
TLevelListing ListLevel(const std::string& folder, TLevel level, const banks::TBankReport& report);

// The lines of a question file's bytes (Windows-1251) as the test reads them: three question lines,
// three answers, and which answer is correct: 0 to 2, or -1 when no flag line or more than one
// reads "1".
struct TReadQuestion {
    std::array<std::string, 3> Lines;
    std::array<std::string, 3> Answers;
    int Correct = -1;
};
TReadQuestion ReadQuestionBytes(std::string_view bytes);

}  // namespace desk
