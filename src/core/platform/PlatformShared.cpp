// The parts of the platform layer that are the same on every system, built on the parts that are
// not.
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/PlatformShared.h"
#include "core/platform/Replace.h"

// ---- Errors

TSystemError SystemErrorOfKind(TErrorKind kind)
{
    if (kind == ekNone)
        return {};
    return {SystemCodeOfKind(kind), kind};
}

// ---- Paths

std::string FolderWithSeparator(std::string folder)
{
    if (folder.empty())
        return std::string(".") + PathSeparator;
    if (!IsPathSeparator(folder.back()))
        folder += PathSeparator;
    return folder;
}

std::string FileNamePart(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}

// ---- Files and folders

TPathKind PathKindOf(const std::string& path, TLinks links)
{
    TSystemError ignored;
    return PathKindOf(path, links, ignored);
}

bool IsFolder(const std::string& path)
{
    return PathKindOf(path) == pkFolder;
}

// ---- Replacing a file

TTemporaryFile::~TTemporaryFile()
{
    Drop();
}
