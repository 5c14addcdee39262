#pragma once
// The command line of rotanik-bank: check, import, export and the help text.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Questions.h"

namespace bank {

// Exit statuses: 0 done (check: all four banks complete and valid), 1 findings or refused,
// 2 bad usage, 3 import with --skip-invalid saved the sound questions and skipped others.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFindings = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitSkipped = 3;

// args are the arguments after the program name, UTF-8. defaultFolder is used when no FOLDER is
// given: the folder of the executable.
int RunBankTool(const std::vector<std::string>& args, const std::string& defaultFolder, std::ostream& out,
                std::ostream& err);

const std::string& HelpText();

// Says what is wrong with the command line and where the help is; gives ExitUsage.
int UsageError(std::ostream& err, const std::string& message);

// The folder a command works on: positional[index] when given, else defaultFolder, ending in a
// separator. Gives the usage error's status when there is no such folder.
std::optional<int> ResolveFolder(const std::vector<std::string>& positional, std::size_t index,
                                 const std::string& defaultFolder, std::string& folder, std::ostream& err);

// A level by its Ukrainian or folder name; gives the usage error's status for any other name.
std::optional<int> ResolveLevel(const std::string& name, TLevel& level, std::ostream& err);

}  // namespace bank
