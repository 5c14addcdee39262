#pragma once
// The results journal on the command line: "journal on|off" switches it, "results" reports it,
// and the check notes a Results folder that the program could not write to.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bank {

// Runs "journal" or "results" when args name one of them, and returns its exit status; nothing
// for any other command.
std::optional<int> RunJournalCommands(const std::vector<std::string>& args, const std::string& defaultFolder,
                                      std::ostream& out, std::ostream& err);

// For "check": a line about the journal when the folder holds a Results entry; nothing otherwise.
void WriteJournalCheck(const std::string& folder, std::ostream& out);

// Whether "journal on" opens Results to every user (mode 1777, as for a shared temporary folder):
// when the program folder belongs to a group other than the user's own primary group (the
// installed layout, where the program folder is root's and students run the program under their
// own accounts), or when root switches it on (root's folder is no student's).
bool SharesResultsFolder(unsigned programFolderGroup, unsigned userGroup, unsigned userId);

}  // namespace bank
