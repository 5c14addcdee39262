// Paths on Windows.
#include "core/platform/Paths.h"

extern const char PathSeparator = '\\';

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsAbsolutePath(std::string_view path)
{
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsPathSeparator(path[2]);
    const bool share = path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
    return drive || share;
}
