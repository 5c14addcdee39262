#pragma once
// The two file operations the core's files are made of: reading a file whole, and replacing a
// file whole so that no reader ever meets half of it. Errors come back as errno values; each
// caller turns them into its own message.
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
