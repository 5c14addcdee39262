#pragma once
// Paths as the system writes them. Names and paths are UTF-8 throughout. Windows gets them as
// UTF-16 through its wide functions, so a program folder such as
// "C:\Users\Вчитель\Робочий стіл\Тести 5-А" works for every read and write; its narrow C library
// functions, and std::filesystem::path made from a std::string, would take them in the ANSI code
// page and lose the letters. Anything that goes through std::filesystem therefore makes its paths
// with PathFromUtf8 and reads them back with Utf8FromPath.
#include <filesystem>
#include <string>
#include <string_view>

// '/' on Linux, '\\' on Windows: what the program puts between a folder and a name.
extern const char PathSeparator;

// Whether c separates a path's parts: '/' on Linux; '\\' and '/' on Windows.
bool IsPathSeparator(char c);

// "/usr/lib/rotanik" on Linux; "C:\Tests", "C:/Tests" or "\\server\share\Tests" on Windows.
bool IsAbsolutePath(std::string_view path);

// The folder with the separator that every name of the program folder is built on: folder itself
// when it already ends with one, "." and the separator for an empty folder.
std::string FolderWithSeparator(std::string folder);

// The last part of a path: what follows its last separator.
std::string FileNamePart(std::string_view path);

// Whether the system takes names that differ only in the case of their letters for one and the
// same file: Windows' file systems do, so that "NUZ5.TX" is what opening "nuz5.tx" opens; Linux's
// do not. Whatever matches names as the system would asks this, never which system it runs on.
bool FileNamesFoldCase();

// std::filesystem::path from a UTF-8 text and back, without any detour through a code page.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
