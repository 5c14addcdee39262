#pragma once
// Exporting a level's questions as Aiken text for Moodle.
#include <string>
#include <vector>

#include "core/Questions.h"

namespace banks {

// A question that the export leaves out, and why (Ukrainian).
struct TExportSkip {
    std::string File;  // "nuz3.tx"
    std::string Reason;
};

struct TAikenExport {
    bool LevelFolderMissing = false;  // then nothing else is filled
    std::string Text;                 // UTF-8 Aiken text, a blank line between questions
    int Written = 0;
    std::vector<TExportSkip> Skipped;  // in the order of the numbers
};

// Questions 0..20 of the level in the program folder `folder` (which ends with the path
// separator), or, with all, every numbered question file of the level in order. A question that is
// missing, unreadable, invalid or not expressible in Aiken is skipped with the reason.
TAikenExport ExportAikenLevel(const std::string& folder, TLevel level, bool all);

}  // namespace banks
