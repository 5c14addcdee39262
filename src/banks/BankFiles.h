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
// leading zeros, a minus sign only for negative numbers); nullopt for any other name.
std::optional<int32_t> QuestionNumberOf(std::string_view fileName, std::string_view prefix);

struct TLevelFiles {
    std::map<int32_t, std::string> Questions;  // number -> file name without the folder
    std::vector<std::string> Misnamed;         // "nuz01.tx", "Nuz3.tx", "nuz4.TX": never read
    TSystemError Error;  // why the level folder could not be listed; then nothing else is known
};

// Lists the level folder of the program folder `folder` (which ends with the path separator).
TLevelFiles ListLevelFiles(const std::string& folder, TLevel level);

}  // namespace banks
