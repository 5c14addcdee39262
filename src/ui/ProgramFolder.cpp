/*
 * A non-empty folder set by SetProgramFolder takes the place of the executable's folder; setting
 * an empty folder brings the latter back.
 */
#include "ui/ProgramFolder.h"

#include "core/platform/Paths.h"

namespace {
std::string& OverriddenFolder()
{
    static std::string folder;
    return folder;
}
}  // namespace

std::string ProgramFolder()
{
    if (!OverriddenFolder().empty())
        return OverriddenFolder();
    return ExecutableFolder();
}

void SetProgramFolder(const std::string& folder)
{
    OverriddenFolder() = folder.empty() ? folder : FolderWithSeparator(folder);
}
