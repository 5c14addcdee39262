// The parts of the platform interface that are the same on every system, built on the parts that
// are not.
#include "core/Platform.h"

std::string FolderWithSeparator(std::string folder)
{
    if (folder.empty())
        return std::string(".") + PathSeparator;
    if (!IsPathSeparator(folder.back()))
        folder += PathSeparator;
    return folder;
}

bool IsFolder(const std::string& path)
{
    return PathKindOf(path) == pkFolder;
}

std::string FileNamePart(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}
