// A command-line program's arguments and console on Linux, which are UTF-8 already.
#include "core/platform/Console.h"

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

void UseUtf16Output() {}
