#pragma once
// Levels as the teacher names them on the command line: the Ukrainian name ("Легкі") or the
// folder name ("Nuz"), in any letter case.
#include <optional>
#include <string>
#include <string_view>

#include "core/Questions.h"

namespace banks {

std::optional<TLevel> ParseLevelName(std::string_view utf8);

// "Легкі (Nuz)", UTF-8, for messages.
std::string LevelLabel(TLevel level);

// The level's Ukrainian name in UTF-8.
std::string LevelCaption(TLevel level);

}  // namespace banks
