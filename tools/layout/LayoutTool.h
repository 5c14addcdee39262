#pragma once
// rotanik-layout, the installer's helper: it makes, checks, renames and removes the program's
// folders the way an installer running as administrator must in folders that students and teachers
// could have prepared, and finds a running copy of the program. The installer (rotanik.nsi) runs it
// from its own temporary folder and acts on its exit status; every line it says also goes to the
// installation's log. Its commands and their exit statuses are in UsageText().
#include <ostream>
#include <string>
#include <vector>

namespace layout {

// Exit statuses shared by the commands; each command's own are in the usage text.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 64;

// What `look` says of a path.
inline constexpr int LookNothing = 0;
inline constexpr int LookOwnFolder = 10;     // a folder owned by SYSTEM or Administrators, no reparse point
inline constexpr int LookReparsePoint = 11;  // a junction, a link or another reparse point
inline constexpr int LookForeignFolder = 12; // a folder that somebody else owns
inline constexpr int LookNoFolder = 13;      // a file or anything else

// args are the arguments after the program's name, UTF-8: [--log FILE] COMMAND ARGUMENTS...
int RunLayoutTool(const std::vector<std::string>& args, std::ostream& out);

const std::string& UsageText();

}  // namespace layout
