#pragma once
// The editor's save of a new question: the level's counter gives the number, the file is written,
// and all four counters go back to prog.ini. A lock file beside prog.ini keeps two running copies
// that share the program folder from giving two questions one number.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Questions.h"

enum TSaveStatus : int {
    ssSaved,     // file written, counters written
    ssInvalid,   // the text is no valid question text; nothing written
    ssDeclined,  // a file of that number existed and replacing it was declined; nothing written
};

struct TSaveResult {
    TSaveStatus Status = ssInvalid;
    int32_t Number = 0;        // the number used (or that would have been used)
    std::string FileName;      // the question file's full name
};

// Asks whether an existing question file may be replaced. Called with the lock released, so other
// copies can save while the teacher decides; a save may ask about more than one file when another
// copy moved the counter on meanwhile, and never asks twice about the same file.
using TConfirmReplace = std::function<bool(const std::string& fileName)>;

// exeDir ends with a path separator; text is Windows-1251. Failures of the file write
// (EFileError) and of the counter write (EIniWriteError) propagate; the lock is released either way.
TSaveResult SaveNewQuestion(const std::string& exeDir, TLevel level, std::string_view text,
                            const TConfirmReplace& confirmReplace);
