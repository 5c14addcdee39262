#pragma once
// What the installer's helper decides without asking the system: whether a folder's own rights are
// closed as the installer leaves them, which files an older version left that the new one no longer
// ships, and the installer's log written in UTF-16, which Notepad and the installer both read.
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Rights.h"

namespace layout {

// The SIDs that may do anything to the installer's folders: SYSTEM and Administrators.
inline constexpr const char* SystemSid = "S-1-5-18";
inline constexpr const char* AdministratorsSid = "S-1-5-32-544";

// What is wrong with a folder's own rights, in the log's words, or nothing when they are closed:
// owned by SYSTEM or Administrators, cut from the rights of the folder that holds it, and nobody but
// those two may add to the folder, remove it or change its rights, except that teachersSid, when
// given, must be named and may add to it (never remove it or change its rights).
std::optional<std::string> OpenFolderProblem(const TFolderRights& rights, const std::string& teachersSid);

// The names of a file list as the installer writes it (installed-files.txt: one path relative to
// the program folder a line, folders parted by '\'), in the order given. A line that climbs out of
// the folder, names a drive or is absolute is left out: the list only ever names files inside.
std::vector<std::string> ReadFileList(const std::string& text);

// The names in older that newer lacks, letter case aside (Windows' names ignore it).
std::vector<std::string> NoLongerShipped(const std::vector<std::string>& older, const std::vector<std::string>& newer);

// A line of the log as UTF-16LE bytes, with the byte-order mark when the log is still empty.
std::string LogBytes(const std::string& utf8Line, bool logIsEmpty);

}  // namespace layout
