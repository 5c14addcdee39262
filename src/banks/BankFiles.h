#pragma once
// Finding a level's question files on disk.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Questions.h"
#include "core/platform/SystemError.h"

namespace banks {

// The number that a name like "nuz12.tx" carries, exactly as QuestionFileName writes it (no
// leading zeros, a minus sign only for negative numbers); nullopt for any other name. With
// foldCase, as the system's names fold case (FileNamesFoldCase), the letters match in any case:
// "NUZ12.TX" is the file that the test opens as "nuz12.tx".
std::optional<int32_t> QuestionNumberOf(std::string_view fileName, std::string_view prefix, bool foldCase);

struct TLevelFiles {
    std::map<int32_t, std::string> Questions;  // number -> file name without the folder
    // Names a teacher may take for question files but that the test never reads: "nuz01.tx"; and
    // where names keep their case, "Nuz3.tx" and "nuz4.TX".
    std::vector<std::string> Misnamed;
    TSystemError Error;  // why the level folder could not be listed; then nothing else is known
};

// Lists the level folder of the program folder `folder` (which ends with the path separator),
// matching names as the system matches them.
TLevelFiles ListLevelFiles(const std::string& folder, TLevel level);

}  // namespace banks
