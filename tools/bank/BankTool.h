#pragma once
// rotanik-bank's front end: its one table of commands, the help, and what every command shares:
// the exit statuses, the usage errors and the folder and level arguments. The work itself is the
// libraries' (src/banks, src/results); the commands only read their arguments and say the outcome.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bank/CommandLine.h"
#include "core/Questions.h"

namespace bank {

// Exit statuses: 0 done (check: all four banks complete and valid), 1 findings or refused,
// 2 bad usage, 3 import with --skip-invalid saved the sound questions and skipped others.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFindings = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitSkipped = 3;

// What a command gets: its command line, the folder used when no FOLDER is given (the folder of
// the executable), and the two streams.
struct TCall {
    const TCommandLine& Line;
    const std::string& DefaultFolder;
    std::ostream& Out;
    std::ostream& Err;
};

struct TCommand {
    std::string_view Name;
    std::string_view Usage;                 // its line in the help
    std::vector<std::string_view> Takes;    // the options it takes
    // The options of commands of its kind that it refuses, in the order they are refused, with
    // the word of why; any other option is unknown to it.
    std::vector<std::string_view> Refuses;
    std::string (*Refusal)(std::string_view option, std::string_view command);
    int (*Run)(const TCall& call);
};

// Every command, in the order the help gives them.
const std::vector<TCommand>& CommandTable();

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

// The same for the folder that is a command's last argument: anything past it is a usage mistake.
std::optional<int> ResolveLastFolder(const std::vector<std::string>& positional, std::size_t index,
                                     const std::string& defaultFolder, std::string& folder, std::ostream& err);

// A level by its Ukrainian or folder name; gives the usage error's status for any other name.
std::optional<int> ResolveLevel(const std::string& name, TLevel& level, std::ostream& err);

// The commands, each in a file of its own.
int RunCheck(const TCall& call);
int RunImport(const TCall& call);
int RunExport(const TCall& call);
int RunJournal(const TCall& call);
int RunResults(const TCall& call);
int RunReport(const TCall& call);
int RunDoctor(const TCall& call);

}  // namespace bank
