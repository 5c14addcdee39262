#pragma once
// A command-line program's arguments and console, in UTF-8.
#include <string>
#include <vector>

// The arguments after the program's name, UTF-8. On Windows argv is in the ANSI code page, which
// loses Cyrillic names, so they are taken from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Readies standard output and standard error for the UTF-8 text a program writes. On Windows a
// console gets it as UTF-16 through WriteConsoleW, so that Ukrainian reads right in cmd and
// PowerShell whatever their code page, and a file or a pipe gets the UTF-8 bytes unchanged (no CR
// put before each line feed). Nothing to do on Linux.
void UseUtf8Console();

// Readies standard output for a reader that takes UTF-16: NSIS's nsExec, which runs the installer's
// helper and would read any other bytes in the system's ANSI code page. A console gets the text as
// with UseUtf8Console; a file or a pipe gets UTF-16LE after a byte-order mark. Nothing to do on
// Linux.
void UseUtf16Output();
