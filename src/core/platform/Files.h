#pragma once
// Files and folders: reading, listing, looking at what stands at a path, links, folders made and
// removed, and appending under a lock. Replacing a file whole is in Replace.h.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Machine.h"
#include "core/platform/SystemError.h"

// Reads every byte of the file into bytes. A folder where the file should be gives ekIsFolder.
TSystemError ReadWholeFile(const std::string& fileName, std::string& bytes);

// Reads at most count bytes of the file from offset on into bytes: fewer where the file ends
// before, none from an offset at or past its end. A folder gives ekIsFolder, as above.
TSystemError ReadFilePart(const std::string& fileName, std::uint64_t offset, std::size_t count,
                          std::string& bytes);

// The names in a folder (no "." or ".."), in the order the system lists them. A folder that cannot
// be listed gives its error and no names, never an empty folder.
TSystemError FolderNames(const std::string& folder, std::vector<std::string>& names);

// What stands at a path: nothing that can be looked at, a regular file, a folder, anything else (a
// device such as /dev/null, or NUL in any folder on Windows; a pipe), or, looked at without
// following links, a link. Reading anything but a file could hang or give bytes that are no file's.
enum TPathKind : int { pkNone, pkFile, pkFolder, pkOther, pkLink };

// Whether links are followed to what they lead to, or looked at as themselves. A link is a
// symbolic link; on Windows also a junction (a folder's mount point). Other reparse points (cloud
// and deduplicated files) are no links: the system itself shows them as plain files and folders.
enum TLinks : int { lkFollow, lkNoFollow };

// With lkFollow a link counts as what stands at its end, and a link whose end is missing (the
// installed program's Results while the journal is off) as nothing; never pkLink. With lkNoFollow
// a link is pkLink, whatever it leads to. error says why it is pkNone: ekNotFound when nothing is
// there, something else (ekDenied) when what is there cannot be looked at.
TPathKind PathKindOf(const std::string& path, TLinks links, TSystemError& error);
TPathKind PathKindOf(const std::string& path, TLinks links = lkFollow);

// Whether path is a folder, or a link to one.
bool IsFolder(const std::string& path);

// The size in bytes of what stands at path, links followed.
TSystemError FileSizeOf(const std::string& path, std::uint64_t& size);

// The target of the link at name, read from the link itself and never followed: what it says, in
// the form a user would type it ("/var/lib/rotanik/Results", "C:\ProgramData\Rotanik\Results",
// "\\server\share\x"), relative targets as they stand. A name that is no link gives an error.
TSystemError ReadLinkTarget(const std::string& name, std::string& target);

// Removes a folder that is empty; ekNotEmpty (or ekExists, which some systems say) when it is not.
// A link in the folder's place is never followed.
TSystemError RemoveEmptyFolder(const std::string& folder);

// Whether this user may add files to the folder at path, or append to the file at path.
TSystemError CheckWriteAccess(const std::string& path);

// Linux's owner and group of what stands at path, links followed. Windows' files have owners of
// another kind and keep their rights in lists: there it fails.
TSystemError OwnerOf(const std::string& path, TUserIds& owner);

// A folder held open, so that a folder made in it by name lands in that very folder whatever is
// renamed meanwhile, and what is done to that folder afterwards is done to it and to nothing a
// link in its place leads to. It works also for a folder that the user may write to but not list.
class TOpenFolder {
public:
    TOpenFolder() = default;
    ~TOpenFolder();
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;

    TSystemError Open(const std::string& folder);

    // Makes the folder name in it. existed: a folder of that name was there already, which is no
    // error. When the name is taken by anything else the error is ekExists and inTheWay says what
    // holds it: pkLink (never followed), pkFile or pkOther.
    TSystemError MakeFolder(const std::string& name, bool& existed, TPathKind& inTheWay);

    // Opens the folder name in it to every user, each of whom may then remove only their own files:
    // Linux's mode 1777, set through a handle on the folder itself opened without following a link.
    // A folder that has the mode already is left as it is. Windows keeps a folder's rights in its
    // list of rights and has no such mode: there it fails.
    TSystemError OpenToEveryone(const std::string& name);

private:
    std::string FPath;
    std::intptr_t FHandle = -1;
};

// ---- Appending under a lock

enum TAppendOutcome : int {
    aoAppended,  // the bytes are in the file
    aoNoFolder,  // the folder is not there (or is no folder): nothing was written or created
    aoFailed,    // the file could not be written; it holds what it held before
};

struct TAppendResult {
    TAppendOutcome Outcome = aoAppended;
    TSystemError Error;  // why the folder is missing or the append failed
};

// What AppendToFile finds in the file it holds under its lock, for the caller to decide what to
// append, if anything.
struct TAppendTarget {
    std::uint64_t Size = 0;
    bool EndsWithLineBreak = false;
    // The folder lets every user add files but remove only their own (Linux's sticky bit on a
    // folder that everybody may write to). Windows has no such mode: false there.
    bool FolderOpenToEveryone = false;
    // The file belongs to another user than the one running the program. Windows' files are
    // governed by their lists of rights instead: false there.
    bool ForeignFile = false;
};

// The bytes to append; nothing to append nothing, and the append fails with ekDenied.
using TAppendBytes = std::function<std::optional<std::string>(const TAppendTarget& target)>;

// Appends to folder + separator + fileName, creating the file when missing, in one write under an
// exclusive lock on the file waited for at most lockWait, so that two writers never interleave.
// bytesFor is called under the lock. A write that stops short is cut back off. Nothing but a
// regular file is written, no link is followed, and nothing waits for a reader.
TAppendResult AppendToFile(const std::string& folder, const std::string& fileName,
                           std::chrono::milliseconds lockWait, const TAppendBytes& bytesFor);
