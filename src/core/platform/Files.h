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

// Whose a file is, in the terms a report on the journal needs: whether a student's own account
// made it its own.
enum TOwnerKind : int {
    onUser,            // an ordinary account, named in Name
    onAdministrative,  // root; on Windows SYSTEM, Administrators, TrustedInstaller or a group of
                       // accounts: nothing a student's account can make a file's owner
    onUnnamed,         // an account that this computer has no name for (removed, or another
                       // computer's): only Id tells it
    onNotKept,         // the system keeps no owner that says who wrote the file: under Wine every
                       // file is the Linux user's who runs it
};

struct TFileOwner {
    TOwnerKind Kind = onNotKept;
    std::string Name;  // the account's login name, as CurrentLoginName gives it to that account
    std::string Id;    // what tells accounts apart: "1000" on Linux, "S-1-5-21-…-1001" on Windows
};

// The owner of the file or folder at path, links followed: on Linux its user, named from the user
// database; on Windows the owner in its security descriptor, named by the account database.
TSystemError FileOwnerOf(const std::string& path, TFileOwner& owner);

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
    aoAppended,  // the bytes are in the file and flushed to its disk (or there was nothing to add)
    aoNoFolder,  // the folder is not there (or is no folder): nothing was written or created
    aoFailed,    // the bytes could not be written, or not flushed; see AppendToFile for what is left
};

struct TAppendResult {
    TAppendOutcome Outcome = aoAppended;
    TSystemError Error;  // why the folder is missing or the append failed
    // Failed because another program held the file (open without sharing it, or its lock) for
    // longer than the wait: FileHolders (Locks.h) may name it.
    bool Busy = false;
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
    // Reads the file's bytes from offset on, at most count of them (fewer at its end), through the
    // handle that holds the lock.
    std::function<TSystemError(std::uint64_t offset, std::size_t count, std::string& bytes)> Read;
};

// The bytes to append: nothing refuses the append (it fails with ekDenied); an empty text appends
// nothing and counts as done.
using TAppendBytes = std::function<std::optional<std::string>(const TAppendTarget& target)>;

// Appends to folder + separator + fileName, creating the file when missing, in one write under an
// exclusive lock on the file waited for at most lockWait (a file that another program holds open
// without sharing it is waited for as long), so that two writers never interleave. bytesFor is
// called under the lock. The bytes are flushed to the disk before the append counts as done, so a
// computer switched off at the wall a moment later keeps them. Nothing but a regular file is
// written, no link is followed, and nothing waits for a reader.
//
// A write that stops short (a full disk, a share gone) leaves what went in, on Windows: the file
// is opened for appending only (FILE_APPEND_DATA, never FILE_WRITE_DATA), so that a folder whose
// rights let its users append but not rewrite works, and such a handle cannot cut the file back.
// Linux, whose handle may, cuts the part back off. Either way the caller, who keeps what it could
// not write, sees the open last line at its next append.
TAppendResult AppendToFile(const std::string& folder, const std::string& fileName,
                           std::chrono::milliseconds lockWait, const TAppendBytes& bytesFor);

// Whether a failure is a network's: a share that cannot be reached or went away, a server that
// does not answer. A journal folder that fails so is not missing but out of reach for now.
bool IsNetworkFailure(const TSystemError& error);

// For tests: a power cut between the write and the flush. While set, AppendToFile calls it after
// the bytes went in and before they are flushed, with the file's full name and its size before
// the write. The test leaves the file as a cut would (the bytes gone, or part of them, or zeros in
// their place) and ends the process there.
using TBeforeFlushSeam = void (*)(const std::string& fileName, std::uint64_t sizeBefore);
void SetBeforeFlushSeamForTesting(TBeforeFlushSeam seam);

// ---- The user's own folder

// The folder where this program keeps what belongs to the user running it and to nobody else, made
// when missing with rights for that user alone: "%LOCALAPPDATA%\Rotanik" on Windows (the local, not
// the roaming, part of the profile), "$XDG_STATE_HOME/rotanik" on Linux, "~/.local/state/rotanik"
// where that variable is unset or not an absolute path. A folder there already is used as it is:
// it lies in the user's own profile, where nobody else can put anything.
TSystemError UserStateFolder(std::string& folder);

// For tests: the folder that UserStateFolder gives (made as it makes its own), in place of the
// user's own, so that no test touches the profile of whoever runs it; empty gives the user's own
// again.
void SetUserStateFolderForTesting(const std::string& folder);

// Makes the folder `name` inside `parent` (which must exist) with rights for this user alone
// (Linux: mode 0700; Windows: a protected list of rights that names only this user). existed: a
// folder, or a link to one, was there already, which is no error; a file in its place is
// ekExists.
TSystemError MakePrivateFolder(const std::string& parent, const std::string& name, bool& existed);

// Removes a file; a link in its place is removed as itself.
TSystemError RemoveFile(const std::string& fileName);
