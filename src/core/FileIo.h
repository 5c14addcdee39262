#pragma once
// Replacing a file whole so that no reader ever meets half of it, and the names of the temporary
// files that this leaves for a moment. The system's side of it is in core/platform/Replace.h;
// reading a file whole in core/platform/Files.h.
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/SystemError.h"

enum TReplaceStage : int {
    rsReplaced,    // the file now holds exactly the new bytes
    rsNotCreated,  // the file or its temporary sibling could not be created or put in place
    rsNotWritten,  // writing or flushing the temporary file failed
};

struct TReplaceResult {
    TReplaceStage Stage = rsReplaced;
    TSystemError Error;  // the failure; code 0 when a write stopped short without one
    // The file was replaced, but the rights it had of its own (on Windows the entries of its list
    // of rights that it did not inherit from its folder) could not be given to the new file, which
    // has only what its folder gives: why. A warning for the caller to show.
    TSystemError RightsNotKept;
};

// Writes the bytes to a new file beside fileName, flushes it to the disk and renames it over
// fileName. On failure the temporary file is removed and fileName is left as it was. A target
// that could not be opened for writing in place (a folder, a file without write permission) is
// refused the same way an in-place write would be, rather than silently replaced. An existing
// file keeps its permission bits (on Windows its attributes and its own entries in its list of
// rights, or the result says they were not kept). A fileName that is a symbolic link
// stays one: the links are followed and the file they lead to is the one replaced, its temporary
// sibling made beside it.
TReplaceResult ReplaceFileContents(const std::string& fileName, std::string_view bytes);

// For tests: what the system answers when a replace gives the old file's own rights to the new
// one. Only a real Windows ever refuses, so the callers' warnings are tested through this stand-in
// (nullptr: the system's own answer again).
using TKeepRightsSeam = TSystemError (*)(const std::string& fileName);
void SetKeepRightsSeamForTesting(TKeepRightsSeam seam);

// Temporary files of ReplaceFileContents are hidden siblings of their target, named
// ".<target>.tmp-<pid>-<count>-<attempt>-<hex>". The target's name for such a name, else nullopt.
std::optional<std::string> TemporaryTargetName(std::string_view name);
