#pragma once
// The holders of a file as messages name them, in Ukrainian.
#include <chrono>
#include <string>
#include <vector>

#include "core/platform/Locks.h"

// "процес «rotanik» (№ 4242) користувача «petro»"; the program or the user left out where the
// system did not say; several holders joined by ", ". Empty for none. Names are shown as plain
// text: a character that is no plain text (a control character) becomes "?".
std::string DescribeHolders(const std::vector<TFileHolder>& holders);

// A wait as a message says it: "5 с", "1,5 с", "200 мс".
std::string WaitedText(std::chrono::milliseconds waited);
