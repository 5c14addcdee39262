#pragma once
// Temporary files that a killed save left in the program folder. Every file the program writes goes
// to a hidden temporary beside it first and is renamed into place; a save killed between the two
// leaves the temporary behind (".prog.ini.tmp-...", "Nuz/.nuz3.tx.tmp-..."). Nothing reads them,
// but without a sweep they would pile up with every kill.
#include <cstddef>
#include <string>
#include <vector>

// Leftover temporaries of prog.ini and of the question files whose writers are gone, by name
// relative to exeDir ("Nuz/.nuz3.tx.tmp-...", with the system's separator): prog.ini's first, then level by level in the
// level table's order, each folder's in name order. Only looks; exeDir ends with a path separator.
std::vector<std::string> FindStaleTemporaries(const std::string& exeDir);

// Removes those leftovers and returns how many went. Called with the settings lock held, so two
// copies never sweep at once; a temporary that a running writer holds, here or on another machine
// sharing the folder, is left alone.
std::size_t RemoveStaleTemporaries(const std::string& exeDir);
