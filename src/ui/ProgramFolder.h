#pragma once
// ExeDir: the folder of the running executable, ending with a path separator. Every file the
// program reads or writes lies there. Tests point it at a fixture folder.
#include <string>

std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // a trailing separator is added if missing

// The folder of the running executable itself, ending with a separator, whatever the tests set:
// where the program's own modules lie.
std::string ExecutableFolder();
