#pragma once
// For the Windows implementation files and tests only: the system's header as they all take it,
// and the UTF-8 that the program keeps inside as the UTF-16 that the system's wide (…W)
// functions take, and back.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// A symbolic link or a junction (a folder's mount point), read from the link itself and never
// followed: target is where it leads, in the form a user would type it ("C:\ProgramData\Rotanik",
// "\\server\share\x", or relative); relative is set for a symbolic link whose target counts from the
// link's own folder. Any other kind of reparse point (a cloud or deduplicated file, say) counts as
// no link: the system itself makes it look like a plain file or folder.
enum TReparseLink : int {
    rlNone,          // name is no link, or does not exist
    rlSymbolicLink,  // a file's or a folder's symbolic link
    rlJunction,      // a folder's junction
    rlUnreadable,    // a link that could not be read; GetLastError() says why
};
TReparseLink ReadReparseLink(const std::wstring& name, std::wstring& target, bool& relative);
