#pragma once
// Exporting a level's questions as Aiken text for Moodle.
#include <ostream>
#include <string>

#include "core/Questions.h"

namespace bank {

// Writes questions 0..20 (or, with all, every numbered question file of the level in order) to
// out as UTF-8 Aiken text, a blank line between questions. A question that is missing, unreadable,
// invalid or not expressible in Aiken is named on err and skipped. Returns 0 when every question
// was written, 1 when one was skipped or the level folder is missing.
int ExportAiken(TLevel level, const std::string& folder, bool all, std::ostream& out, std::ostream& err);

}  // namespace bank
