#pragma once
// A question as the bank holds it now, beside the figures of the version the tests read: the
// report shows its text and its correct answer, or says that the question has changed since.
#include <array>
#include <string>

#include "core/platform/SystemError.h"
#include "results/ResultsData.h"

namespace results {

enum TQuestionNowState : int {
    qnSame,        // the file holds the very text the tests read (same fingerprint)
    qnChanged,     // the file has been edited or replaced since: the text is today's, the figures not
    qnMissing,     // there is no such file any more
    qnUnreadable,  // the file could not be read, or is no plain file: Error
    qnTooLarge,    // the file is far larger than any question (over 1 MB) and is not read
};

struct TQuestionNow {
    TQuestionNowState State = qnMissing;
    std::string FileName;               // the question file's full name
    std::array<std::string, 3> Lines;   // the question's three lines, UTF-8 (qnSame, qnChanged)
    std::array<std::string, 3> Options; // the three options, UTF-8
    int Key = -1;                       // the option marked correct, 0 to 2; -1 where not exactly one is
    TSystemError Error;                 // qnUnreadable
};

// Reads the version's question file from the program folder (ending with a separator) through the
// core's question format and compares its fingerprint with the version's.
TQuestionNow ReadQuestionNow(const std::string& programFolder, const TQuestionVersion& version);

}  // namespace results
