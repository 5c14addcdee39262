#pragma once
// What the bank check says of a file, in the desk's words: the problem briefly, and how to put it
// right with the desk's own buttons.
#include <QString>

#include "banks/BankCheck.h"
#include "core/Questions.h"

namespace desk {

// The finding's message without the file name in front ("nuz3.tx: " is shown in its own column).
QString ProblemText(const banks::TFinding& finding);

// How to put the finding right, in plain words; empty when there is nothing to do.
QString FixFor(const banks::TFinding& finding, TLevel level);

// What a counter value means for the level's next question from the program's editor, in plain
// words: which file it will write, whether that file exists, and whether a test will draw it.
QString CounterMeaning(TLevel level, int32_t counter, bool fileExists);

}  // namespace desk
