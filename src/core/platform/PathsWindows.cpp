// Paths on Windows, and the one place where a path becomes the system's own (NativePath).
#include "core/platform/Paths.h"

#include <algorithm>

#include "core/platform/WindowsApi.h"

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

bool FileNamesFoldCase()
{
    return true;
}

namespace {

// From this length on a path takes the long form. The old limit is MAX_PATH (260) with its
// closing zero, and a folder made by CreateDirectoryW must leave room for a short 8.3 name in it:
// 248, as the system's own headers have it.
constexpr std::size_t LongPathFrom = MAX_PATH - 12;

bool IsDrivePath(std::wstring_view path)
{
    return path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && path[2] == L'\\';
}

// The full path of path as the system makes it: the current folder before a relative one, "." and
// ".." taken out, trailing dots and blanks dropped as the system drops them. Empty when it fails.
std::wstring FullPathOf(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::wstring();
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return std::wstring();
    full.resize(length);
    return full;
}

}  // namespace

std::wstring NativePath(std::wstring path)
{
    // Already the system's own form ("\\?\C:\x", "\\?\UNC\server\share"), or a device ("\\.\COM1").
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    const bool absolute = IsDrivePath(path) || path.starts_with(L"\\\\");
    if (absolute && path.size() < LongPathFrom)
        return path;
    // A long path, or a relative one that may become long with the current folder before it. The
    // long form is taken by the system as it stands, so it must be full and clean first.
    const std::wstring full = FullPathOf(path);
    if (full.empty() || full.size() < LongPathFrom)
        return path;
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;  // a device name such as NUL, which the system itself turned into its own form
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\x
    return L"\\\\?\\" + full;
}

std::wstring NativePath(std::string_view utf8)
{
    return NativePath(WideFromUtf8(utf8));
}
