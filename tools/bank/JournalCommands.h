#pragma once
// The results journal on the command line: "journal on|off" switches it, "results" reports it
// (RunJournal and RunResults in BankTool.h), and the check notes a journal that cannot be written.
#include <ostream>
#include <string>

namespace bank {

// For "check": a line about the journal when the folder holds a Results entry; nothing otherwise.
void WriteJournalCheck(const std::string& folder, std::ostream& out);

}  // namespace bank
