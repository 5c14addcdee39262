/*
 * Switches the results journal on or off and reports whether this user can write to it.
 * SwitchJournalOn finds the Results place, opens its parent, and makes the leaf folder through
 * that open parent. It opens the folder to every user when SharesResultsFolder says so.
 * SwitchJournalOff removes the folder only if it is empty; otherwise it returns the folder's
 * contents through ReadJournalFolder. CheckJournal makes no changes: it looks at the folder and at
 * this user's own journal file.
 */
#include "results/JournalSwitch.h"

#include "core/JournalFile.h"
#include "core/platform/Machine.h"
#include "core/platform/Paths.h"

namespace results {
namespace {

// Whether this user switching the journal on opens its folder to every user. Where the system has
// no numbered users and groups (Windows), a folder's access is its list of rights, which stays as
// it is.
TSystemError NeedsSharing(const std::string& folder, bool& needed)
{
    // needed is cleared first, so it is false on every early return, including errors.
    needed = false;
    const std::optional<TUserIds> user = CurrentUserIds();
    // When there are no user ids, the result is no sharing and no error.
    if (!user)
        return {};
    TUserIds program;
    if (const TSystemError error = OwnerOf(folder, program))
        return error;
    // Compares the program folder's owning group, not the user who owns it.
    needed = SharesResultsFolder(program.Group, user->Group, user->User);
    return {};
}

}  // namespace

bool SharesResultsFolder(unsigned programFolderGroup, unsigned userGroup, unsigned userId)
{
    // A user whose primary group differs from the program folder's group shares. Example: group 0
    // against user group 1000 and user 1000 gives true. Root (userId 0) always shares. A non-root
    // user in the folder's own group does not.
    return userId == 0 || programFolderGroup != userGroup;
}

TJournalOn SwitchJournalOn(const std::string& folder)
{
    TJournalOn on;
    // Each step below stops at the first failure and reports it with its own status. Later fields
    // keep their defaults.
    if (!LocateResults(folder, on.Place, on.Reason)) {
        on.Status = joBadLink;
        return on;
    }
    TOpenFolder parent;
    if ((on.Error = parent.Open(on.Place.Parent))) {
        const bool missing = on.Error.Kind == ekNotFound || on.Error.Kind == ekNotFolder;
        // joNoParent is given only when Results is a link and its target's parent is missing or
        // not a folder. Every other open failure is joParentFailed.
        on.Status = on.Place.Link && missing ? joNoParent : joParentFailed;
        return on;
    }
    // The folder is made relative to the opened parent. MakeFolder also reports whether it already
    // existed and, on failure, what occupies the name.
    if ((on.Error = parent.MakeFolder(on.Place.Leaf, on.Existed, on.InTheWay))) {
        on.Status = joNotMade;
        return on;
    }
    bool share = false;
    // Short-circuiting matters here. A failed owner lookup reports joNotShared without changing
    // permissions, and OpenToEveryone runs only when sharing is needed.
    if ((on.Error = NeedsSharing(folder, share)) || (share && (on.Error = parent.OpenToEveryone(on.Place.Leaf)))) {
        on.Status = joNotShared;
        return on;
    }
    // Shared is set only when every step succeeded.
    on.Shared = share;
    return on;
}

TJournalOff SwitchJournalOff(const std::string& folder)
{
    TJournalOff off;
    if (!LocateResults(folder, off.Place, off.Reason)) {
        off.Status = jfBadLink;
        return off;
    }
    TSystemError lookError;
    // Looking without following links means a link at the folder's place is reported as pkLink and
    // left alone.
    switch (PathKindOf(off.Place.Folder, lkNoFollow, lookError)) {
    case pkNone:
        // A missing folder, or a missing folder higher on the path, means the journal is already
        // off. Status stays jfOff and Removed stays false.
        if (lookError.Kind == ekNotFound || lookError.Kind == ekNotFolder)
            return off;  // off already
        off.Status = jfNotRemoved;
        off.Error = lookError;
        return off;
    case pkFolder:
        break;
    case pkFile:
    case pkOther:
    case pkLink:
        off.Status = jfNotAFolder;
        return off;
    }
    off.Error = RemoveEmptyFolder(off.Place.Folder);
    if (!off.Error) {
        off.Removed = true;
        return off;
    }
    // Removing a non-empty folder may fail with either kind, depending on the system. Both mean
    // the folder is not empty.
    if (off.Error.Kind != ekNotEmpty && off.Error.Kind != ekExists) {
        off.Status = jfNotRemoved;
        return off;
    }
    off.Status = jfNotEmpty;
    // The leftover contents are read so the caller can show what keeps the folder in place.
    off.Contents = ReadJournalFolder(off.Place.Folder);
    return off;
}

TJournalCheck CheckJournal(const std::string& folder)
{
    TJournalCheck check;
    const std::string results = ResultsFolderName(folder);
    // Reads the entry itself first, so a dangling link can be told apart from a missing entry.
    const TPathKind byName = PathKindOf(results, lkNoFollow);
    if (byName == pkNone)
        return check;
    TSystemError error;
    const TPathKind reached = PathKindOf(results, lkFollow, error);
    // Any other failure to reach the target falls through to jsNotAFolder below, since reached is
    // not pkFolder.
    if (byName == pkLink && reached == pkNone && error.Kind == ekNotFound)
        return check;  // a link to a folder not made yet, as the package ships it: the journal is off
    if (reached != pkFolder) {
        check.State = jsNotAFolder;
        return check;
    }
    // CheckWriteAccess returns an error value that tests true when access is refused.
    if ((check.Error = CheckWriteAccess(results))) {
        check.State = jsFolderDenied;
        return check;
    }
    check.OwnFile = results + PathSeparator + JournalFileName(CurrentComputerName(), CurrentLoginName());
    const TPathKind own = PathKindOf(check.OwnFile, lkNoFollow);
    // A missing own file is fine, since it will be created in the writable folder. An existing
    // entry must be a regular file this user can write to.
    if (own != pkNone && (own != pkFile || CheckWriteAccess(check.OwnFile))) {
        check.State = jsOwnFileDenied;
        return check;
    }
    check.State = jsWritable;
    return check;
}

}  // namespace results
