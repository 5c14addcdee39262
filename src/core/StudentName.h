#pragma once
// The student's name and class as the main window asks for them when the journal asks for names
// (JournalSettings.h): what is accepted, and why anything else is not.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t StudentTextLimit = 60;  // characters, each of name and class

enum TStudentCheck : int {
    scValid,
    scNameEmpty,        // nothing but blanks
    scNameTooLong,      // more than StudentTextLimit characters once trimmed
    scNameControl,      // a control character, a line separator or a change of writing direction
    scClassEmpty,
    scClassTooLong,
    scClassControl,
    scClassComma,       // the class may hold no comma: the journal's field splits at the last ", "
};

struct TStudentInput {
    TStudentCheck Check = scValid;
    std::string Name;   // trimmed (UTF-8)
    std::string Class;  // trimmed (UTF-8)
};

// Trims blanks (spaces, tabs, no-break and other wide spaces) from both ends of each and checks
// the name first, then the class. Text that is no valid UTF-8 counts as holding a control
// character.
TStudentInput CheckStudentInput(std::string_view name, std::string_view className);

// What the window says for each refusal, in Ukrainian; empty for scValid.
std::string StudentCheckMessage(TStudentCheck check);
