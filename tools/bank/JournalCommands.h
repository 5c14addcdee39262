#pragma once
// The results journal on the command line: "journal on|off" switches it, "journal ask-name" its
// question for the student's name, "results" reports it
// (RunJournal and RunResults in BankTool.h), and the check notes a journal that cannot be written.
#include <ostream>
#include <string>

#include "bank/BankTool.h"

namespace bank {

// "journal ask-name [on|off] [FOLDER]": shows or changes whether a test asks the student's name.
int RunJournalAskName(const TCall& call);

// For "check": a line about the journal when the folder holds a Results entry; nothing otherwise.
void WriteJournalCheck(const std::string& folder, std::ostream& out);

}  // namespace bank
