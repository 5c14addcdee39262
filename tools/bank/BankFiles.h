#pragma once
// Finding a level's question files on disk. Reading them, and the folder checks, are the
// platform's (core/Platform.h).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Platform.h"
#include "core/Questions.h"

namespace bank {

// The number that a name like "nuz12.tx" carries, exactly as QuestionFileName writes it (no
// leading zeros, a minus sign only for negative numbers); nullopt for any other name.
std::optional<int32_t> QuestionNumberOf(std::string_view fileName, std::string_view prefix);

struct TLevelFiles {
    std::map<int32_t, std::string> Questions;  // number -> file name without the folder
    std::vector<std::string> Misnamed;         // "nuz01.tx", "Nuz3.tx", "nuz4.TX": never read
};

// Lists the level folder; an unreadable or missing folder gives an empty listing.
TLevelFiles ListLevelFiles(const std::string& folder, TLevel level);

}  // namespace bank
