#pragma once
// The steps of replacing a file whole (ReplaceFileContents in core/FileIo.h): the file a save
// replaces, a look at it, the temporary file written beside it and moved over it, and what tells a
// live writer's temporary from one a killed writer left behind.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/SystemError.h"

// What a file being replaced has that its replacement keeps: its permission bits on Linux, its
// hidden, system and archive attributes on Windows.
struct TFileTraits {
    bool Exists = false;
    unsigned Bits = 0;
};

// The file that fileName finally stands for once symbolic links are followed: the file a save
// replaces. A teacher's files may lie elsewhere and be reached through links of the same names, as
// the installed program has them; the new contents belong in the file a link leads to, and the
// link stays a link. A link whose target does not exist yet resolves to that target, as a write in
// place would create it; a relative target counts from the link's own folder. A chain too long or
// circular is given back as it is, for the open to refuse. Links to folders on the way (Windows'
// junctions among them) stay in the name: a file made beside the final name lies where it lies.
std::string FinalLinkTarget(const std::string& fileName);

// Looks at the file that is to be replaced and refuses what writing it in place would refuse: a
// folder, a file this user may not write (on Windows also a read-only one), anything that is no
// plain file. A missing file is no error. Opening for writing changes nothing.
TSystemError ProbeReplaceTarget(const std::string& fileName, TFileTraits& traits);

// A new file written beside the one it will replace. From its creation until it is moved over
// its target it counts as a live writer's file, which no sweep of stale temporaries takes
// (InspectTemporary), on this computer or on another one sharing the folder. A file that is never
// moved into place is removed when the object goes.
class TTemporaryFile {
public:
    TTemporaryFile() = default;
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Creates fileName, which must not exist (ekExists: take another name), with the traits of
    // the file it will replace. On Windows it is hidden until it is moved into place, where a
    // leading dot hides nothing.
    TSystemError Create(const std::string& fileName, const TFileTraits& like);
    // A write that stops short without the system naming an error gives ekOther with code 0.
    TSystemError Write(std::string_view bytes);
    // Puts every byte on the disk; a failure here is a failure of the write.
    TSystemError Finish();
    // Gives the file the rights that target has of its own, before it is moved over it: on
    // Windows the entries of target's list of rights that it does not inherit from its folder (the
    // inherited ones the new file has from that same folder already), or target's whole list where
    // it inherits nothing. An error says that they could not be given: the file would have only
    // what its folder gives it. Linux keeps a file's permission bits at Create: nothing to do.
    TSystemError KeepRightsOf(const std::string& target);
    // Renames the file over target, and makes the rename itself durable. On Windows the file is
    // renamed through the handle it was written by, held open until then, so that nothing else can
    // take it on the way; where the file system refuses that, it is closed and renamed by name.
    TSystemError MoveOver(const std::string& target);

private:
    // Closes what is open and removes a file not moved into place: each system's own.
    void Drop();

    std::string FName;            // empty until a file is created
    std::intptr_t FHandle = -1;   // the open file: a descriptor on Linux, a handle on Windows
    std::intptr_t FLockHolder = -1;  // Linux: a second descriptor that keeps the lock past the close
    unsigned FPlacedBits = 0;        // Windows: the attributes it takes once in place
    bool FPlaced = false;
};

enum TTemporaryState : int {
    tsLive,     // a running writer still holds it
    tsStale,    // its writer is gone (killed between creating it and renaming it)
    tsRemoved,  // it was stale and is gone now
    tsUnknown,  // not a regular file, not readable, or the file system cannot tell
};

// Tells whether the temporary file at path still belongs to a running writer and, when asked,
// removes it if it does not. A running writer's file is never removed, whatever computer it runs
// on; that the system refuses to remove a file because it is open is the sign of a live writer,
// never an error.
TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale);
