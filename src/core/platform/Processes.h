#pragma once
// The running program and the modules it loads.
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/SystemError.h"

// Keeps the system from ever taking a DLL from the current folder or from a folder on PATH: a
// DLL that a program or a module asks for by name is looked for only in the program's own folder
// and in System32, so a DLL that a student put beside a document cannot be loaded into Rotanik.
// EVERY program's entry calls it first thing in main, before anything else can load a DLL:
// rotanik, rotanik-bank, rotanik-teacher and the installer's rotanik-layout. Modules loaded by
// their full path (Qt's plugins, the clip module) still load, and so do the DLLs beside them that
// they import. Nothing to do on Linux, whose loader never looks in the current folder.
void HardenLibrarySearch();

// The folder of the running executable, ending with the separator; "." and the separator where the
// system does not say.
std::string ExecutableFolder();

// The running process's number, which tells its temporary files apart from other processes'.
unsigned long CurrentProcessId();

// ".so" on Linux, ".dll" on Windows.
extern const std::string_view ModuleFileSuffix;

// Loads the module at an absolute path, binding everything at once, and never searching for it or
// for what it needs in the current folder; nullptr when it cannot be loaded (the systems say why in
// words of their own, not in an error code, and the program's only module is one that nobody is
// told about when it is missing). A module stays loaded while the program runs unless it is given
// back with UnloadModule. An entry is found by its name and comes back as the general function
// type, to be cast to its own.
using TModuleEntry = void (*)();
void* LoadModule(const std::string& absolutePath);
TModuleEntry ModuleEntry(void* module, const char* name);
void UnloadModule(void* module);

// The programs now running whose executable's name is one of names (letter case aside, on Windows)
// and whose executable lies in folder, as full paths. A running program of such a name whose path
// the system does not give counts as lying there: an installation that must not replace a running
// program waits rather than guess.
TSystemError RunningProgramsIn(const std::string& folder, const std::vector<std::string>& names,
                               std::vector<std::string>& running);
