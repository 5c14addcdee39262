#pragma once
// What rotanik-bank alone asks of the operating system: its command line and its console, and the
// results journal's folder as the Debian package lays it out, a link from the program folder into
// a folder of the teachers' group that is opened to every user with the sticky bit. One
// implementation per system, ToolPlatformPosix.cpp and ToolPlatformWindows.cpp. On Windows the
// journal's folder is Results in the program folder, or where a junction of that name leads (as the
// installer lays it out), made and removed like any folder: it takes its rights from the folder that
// holds it, since Windows has no modes or groups of this kind. Everything else comes from
// core/Platform.h.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace bank {

struct TResultsPlace;

// The arguments after the program's name, UTF-8. On Windows argv is in the ANSI code page, which
// loses Cyrillic names, so they are taken from the wide command line instead.
std::vector<std::string> ToolArguments(int argc, char** argv);

// Readies standard output and standard error for the UTF-8 text the tool writes. On Windows a
// console gets it as UTF-16 through WriteConsoleW, so that Ukrainian reads right in cmd and
// PowerShell whatever their code page, and a file or a pipe gets the UTF-8 bytes unchanged (no CR
// put before each line feed). Nothing to do on Linux.
void UseUtf8Streams();

enum TLinkState : int {
    lkNoLink,      // name is no link (on Windows: no symbolic link or junction)
    lkLink,        // name is a link; target holds what it says, unresolved
    lkUnreadable,  // name is a link that could not be read
};

// Reads the link at name once, without following it anywhere.
TLinkState ReadResultsLink(const std::string& name, std::string& target, TSystemError& error);

// What stands in the journal folder's place when making it failed because the name is taken.
enum TInTheWay : int {
    iwNothing,  // the name was free, or the folder is there
    iwLink,     // another link, which is never followed
    iwFile,     // a file or anything else that is no folder
};

// The folder that holds the journal's folder, opened once, so that making the journal's folder and
// opening it to every user work on that same folder whatever is renamed meanwhile; it works also
// for a folder that the user may write to but not list.
class TJournalParent {
public:
    explicit TJournalParent(const TResultsPlace& place);
    ~TJournalParent();
    TJournalParent(const TJournalParent&) = delete;
    TJournalParent& operator=(const TJournalParent&) = delete;

    TSystemError Open();
    // Makes the journal's folder by its name in the parent; a link in its place is never followed.
    // existed: the folder was there already.
    TSystemError MakeFolder(bool& existed, TInTheWay& inTheWay);

    enum TSharing : int {
        shNotNeeded,  // the folder is the user's own, or the system has no such modes
        shShared,     // the folder is open to every user now
        shFailed,
    };
    // Opens the journal's folder to every user (mode 1777) when SharesResultsFolder says it should
    // be, through a handle on the folder itself, opened by its name in the parent without following
    // a link. A folder that has the mode already is left alone, so switching on again works also for
    // a teacher who does not own the folder another teacher made.
    TSharing Share(const std::string& programFolder, TSystemError& error);

private:
    std::string FParent;
    std::string FLeaf;
    std::intptr_t FHandle = -1;
};

}  // namespace bank
