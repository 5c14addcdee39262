#pragma once
// For the Windows implementation files of the platform layer and the Windows tests only: the
// system's header as they all take it, the UTF-8 that the program keeps inside as the UTF-16 that
// the system's wide (…W) functions take, and back, and the links the system knows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

#include "core/platform/SystemError.h"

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

// Whether a reparse point's tag makes it a link: a symbolic link or a junction.
bool IsLinkTag(DWORD tag);

struct TFileOwner;

// The owner in the file's security descriptor and its account's name, as FileOwnerOf gives it on
// Windows itself; under Wine, where FileOwnerOf says the owner is not kept, this shows what Wine
// makes up.
TSystemError OwnerAccountOf(const std::wstring& name, TFileOwner& owner);

// ---- For the implementation files

TSystemError ErrorOfCode(DWORD code);

// How long a rename or an open waits, all told, for a file that another program holds.
inline constexpr std::chrono::milliseconds SharingRetryTime(1000);

// Closes the handle when the scope ends, however it ends.
class THandle {
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() { Close(); }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle)
    {
        Close();
        FHandle = handle;
    }
    void Close()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE FHandle;
};

// Opens a file, trying again for a while when another program holds it without sharing.
HANDLE OpenHeldFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// Another program holds the file for a moment, or the file is on its way out: worth a retry.
bool HeldByAnother(DWORD code);

bool IsFolderAttribute(DWORD attributes);

// The error of an open of name that failed just now. Opening a folder as a file fails with "access
// denied"; the error keeps the system's words, and its kind says what it is.
TSystemError OpenError(const std::wstring& name);

// The program's locks lock one byte far past the end of any file, so that a lock never stands in
// the way of a program that reads the file meanwhile (Windows' locks are mandatory for the bytes
// they cover). flags: LOCKFILE_FAIL_IMMEDIATELY or 0 to wait.
bool TakeLock(HANDLE handle, DWORD flags);
void ReleaseLock(HANDLE handle);
