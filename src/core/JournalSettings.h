#pragma once
// The results journal's settings in prog.ini, read and written by the settings file's own rules
// (TProgIni), so that the program, the bank tool and the teacher's desk agree on them.
//
//   [Journal]
//   AskName=1     a test starts by asking the student's name and class, which go into the journal
//                 row and the answers rows; absent or 0 (the default): nothing is asked
#include <string>
#include <string_view>

inline constexpr std::string_view JournalSection = "Journal";
inline constexpr std::string_view AskNameKey = "AskName";

// Whether the main window asks for the student's name when a test starts: the entry holds a number
// other than 0 by the settings file's number rule ("1"). Absent, 0, or any text that is no number:
// no. Reading creates nothing.
bool ReadAskName(const std::string& exeDir);

// Writes AskName=1 or AskName=0 under the settings lock, as the editor writes its counters; every
// other line of prog.ini stays. Throws ESettingsBusy when another holds the lock too long, and
// EIniWriteError("Unable to write to <prog.ini>") when the folder takes no write (a student's
// account, where only teachers may change prog.ini).
void WriteAskName(const std::string& exeDir, bool on);
