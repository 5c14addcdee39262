/*
 * Gives levels their Ukrainian names and parses level names. Captions are converted from
 * Windows-1251 to UTF-8, and parsing compares the case-folded input with each level's folded
 * caption and folder name, in AllLevels order.
 */
#include "banks/LevelName.h"

#include "core/Cp1251.h"
#include "core/Utf8.h"

namespace banks {

std::string LevelCaption(TLevel level)
{
    return Cp1251ToUtf8(LevelInfo(level).Caption);
}

std::string LevelLabel(TLevel level)
{
    return LevelCaption(level) + " (" + LevelInfo(level).Folder + ")";
}

std::optional<TLevel> ParseLevelName(std::string_view utf8)
{
    const std::string wanted = FoldCase(utf8);
    for (const TLevel level : AllLevels) {
        // The first level that matches wins.
        if (wanted == FoldCase(LevelCaption(level)) || wanted == FoldCase(LevelInfo(level).Folder))
            return level;
    }
    return std::nullopt;
}

}  // namespace banks
