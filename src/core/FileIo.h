#pragma once
// The two file operations the core's files are made of: reading a file whole, and replacing a
// file whole so that no reader ever meets half of it. Errors come back as errno values; each
// caller turns them into its own message.
#include <optional>
#include <string>
#include <string_view>

// Reads every byte of the file into bytes. 0 on success, otherwise the errno value (a folder
// standing where the file should be gives EISDIR).
int ReadWholeFile(const std::string& fileName, std::string& bytes);

enum TReplaceStage : int {
    rsReplaced,    // the file now holds exactly the new bytes
    rsNotCreated,  // the file or its temporary sibling could not be created or put in place
    rsNotWritten,  // writing or flushing the temporary file failed
};

struct TReplaceResult {
    TReplaceStage Stage = rsReplaced;
    int Error = 0;  // errno of the failure; 0 when a write stopped short without one
};

// Writes the bytes to a new file beside fileName, flushes it to the disk and renames it over
// fileName. On failure the temporary file is removed and fileName is left as it was. A target
// that could not be opened for writing in place (a folder, a file without write permission) is
// refused the same way an in-place write would be, rather than silently replaced. An existing
// file keeps its permission bits. A fileName that is a symbolic link stays one: the links are
// followed and the file they lead to is the one replaced, its temporary sibling made beside it.
TReplaceResult ReplaceFileContents(const std::string& fileName, std::string_view bytes);

// Temporary files of ReplaceFileContents are hidden siblings of their target, named
// ".<target>.tmp-<pid>-<count>-<attempt>-<hex>". The target's name for such a name, else nullopt.
std::optional<std::string> TemporaryTargetName(std::string_view name);

enum TTemporaryState : int {
    tsLive,     // a running writer still holds it
    tsStale,    // its writer is gone (killed between creating it and renaming it)
    tsRemoved,  // it was stale and is gone now
    tsUnknown,  // not a regular file, not readable, or the file system cannot tell
};

// Tells whether the temporary file at path still belongs to a running writer and, when asked,
// removes it if it does not. A running writer's file is never removed, whatever machine it runs on.
TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale);
