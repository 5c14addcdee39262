#pragma once
// Where the journal's folder really lies. In a portable folder "Results" is the folder itself. The
// installed program folder is root's, so the package ships "Results" as a link into the teachers'
// folder (/usr/lib/rotanik/Results -> /var/lib/rotanik/Results; on Windows the installer makes a
// junction); the link dangles while the journal is off, and switching the journal on or off makes
// or removes the link's target.
#include <string>

namespace results {

struct TResultsPlace {
    std::string Name;     // "<program folder>Results", as the program looks for it
    bool Link = false;    // Name is a link
    std::string Folder;   // the real folder: Name itself, or the link's target taken one step
    std::string Parent;   // the folder that holds Folder
    std::string Leaf;     // Folder's last name in Parent
};

// Reads Name as it stands: a link is read once, and a relative target is taken from the program
// folder, as the system would. Nothing is followed beyond that one step. Returns false with the
// reason when Name is a link whose target names no folder that could be made (empty, or ending
// in "." or "..").
bool LocateResults(const std::string& programFolder, TResultsPlace& place, std::string& reason);

}  // namespace results
