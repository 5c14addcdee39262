#pragma once
// Reading files whole and finding a level's question files on disk.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Questions.h"

namespace bank {

// 0 on success, otherwise the errno value (a folder where the file should be gives EISDIR).
int ReadFileBytes(const std::string& fileName, std::string& bytes);

bool IsFolder(const std::string& path);

// Appends the path separator that every name of the program folder is built on.
std::string WithSeparator(std::string folder);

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
