#pragma once
// The editor's save of a new question: the level's counter gives the number, the file is written,
// and all four counters go back to prog.ini. A lock file beside prog.ini keeps two running copies
// that share the program folder from giving two questions one number.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    TSystemError RightsNotKept;  // ssSaved over an existing file whose own rights were lost: why
};

// Asks whether an existing question file may be replaced. Called with the lock released, so other
// copies can save while the teacher decides; a save may ask about more than one file when another
// copy moved the counter on meanwhile, and never asks twice about the same file.
using TConfirmReplace = std::function<bool(const std::string& fileName)>;

// exeDir ends with a path separator; text is Windows-1251. Failures of the file write
// (EFileError), of the counter write (EIniWriteError) and of the wait for the settings lock
// (ESettingsBusy, before anything is written) propagate; the lock is released either way.
TSaveResult SaveNewQuestion(const std::string& exeDir, TLevel level, std::string_view text,
                            const TConfirmReplace& confirmReplace);

// Several new questions of one level saved as one step, as an import from a file does: the
// settings lock is taken once, and under it the counter is read, the files the counter names are
// looked at, the questions are written and the counter goes past each one as it is written. So two
// imports, or an import and the editor, sharing the program folder never meet each other's files.
enum TBatchStatus : int {
    bsSaved,          // every text written, the counter past the last
    bsInvalid,        // a text is no valid question text; nothing written
    bsInTheWay,       // files of the numbers to be written exist and replacing was not allowed; nothing written
    bsSettingsNotAFile,    // a folder or other non-file stands in prog.ini's place; nothing written
    bsSettingsUnreadable,  // prog.ini exists but cannot be read (no access); nothing written
    bsNoLock,         // the settings lock file could be neither created nor opened; nothing written
    bsLockBusy,       // another held the settings lock too long (Error says who); nothing written
    bsFileFailed,     // a question file could not be written; the ones before it are saved
    bsCounterFailed,  // a question file was written but the counter could not be moved past it
};

struct TBatchSaveResult {
    TBatchStatus Status = bsSaved;
    int32_t FirstNumber = 0;            // the level's counter as read under the lock
    bool CounterPresent = false;        // whether prog.ini held the level's counter at all
    std::vector<int32_t> Numbers;       // numbers written, in the order of the texts
    std::vector<std::string> InTheWay;  // bsInTheWay: full names of the existing files
    std::vector<std::string> Replaced;  // existing files that were replaced
    // Replaced files whose own rights could not be kept on the new file, with why.
    std::vector<std::pair<std::string, TSystemError>> RightsNotKept;
    std::size_t Failed = 0;             // bsInvalid, bsFileFailed, bsCounterFailed: index of the text
    std::string Error;                  // the failure's message (file, settings or lock error)
};

// exeDir ends with a path separator; texts are Windows-1251. Existing files of the numbers the
// counter gives are replaced only when replaceExisting is set. Failures come back in the result.
TBatchSaveResult SaveNewQuestions(const std::string& exeDir, TLevel level, const std::vector<std::string>& texts,
                                  bool replaceExisting);
