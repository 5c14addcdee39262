#pragma once
// ExeDir: the folder of the running executable, ending with a path separator. Every file the
// program reads or writes lies there. Tests point it at a fixture folder.
#include <string>

// ExecutableFolder(), the folder of the running executable itself whatever the tests set, where
// the program's own modules lie, comes from the platform.
#include "core/platform/Processes.h"

std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // a trailing separator is added if missing
