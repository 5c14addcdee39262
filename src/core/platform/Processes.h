#pragma once
// The running program and the modules it loads.
#include <string>
#include <string_view>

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
