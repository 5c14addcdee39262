#pragma once
// The two forms of a bank check: lines for a person, JSON for a script.
#include <ostream>

#include "bank/BankCheck.h"

namespace bank {

// Findings about prog.ini first, then one line per finding, each starting with the level
// ("Легкі (Nuz): ..."), a summary line per level and a closing verdict. UTF-8.
void WriteCheckText(const TBankReport& report, std::ostream& out);

// One JSON object, described in the teacher's guide; the top-level "findings" are about prog.ini
// and have the same fields as a level's:
// {"folder", "ok", "findings", "levels": [{"level", "folder", "counterKey", "ok", "present", "missing",
//   "highest", "counter", "counterText", "errors", "warnings", "findings": [{"severity", "kind",
//   "message", and where they apply "reason", "number", "file", "line", "lines", "offset",
//   "byte", "files", "suggested"}]}], "staleTemporaries": ["Nuz/.nuz3.tx.tmp-...", ...]}
void WriteCheckJson(const TBankReport& report, std::ostream& out);

}  // namespace bank
