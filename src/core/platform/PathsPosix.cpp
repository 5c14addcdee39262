// Paths on Linux.
#include "core/platform/Paths.h"

// Linux separates with '/' alone, roots absolute paths at '/', and keeps letter case apart in
// names.
extern const char PathSeparator = '/';

bool IsPathSeparator(char c)
{
    return c == '/';
}

bool IsAbsolutePath(std::string_view path)
{
    return path.starts_with('/');
}

bool FileNamesFoldCase()
{
    return false;
}
