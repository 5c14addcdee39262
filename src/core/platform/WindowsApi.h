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
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/Files.h"
#include "core/platform/SystemError.h"

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The form of a path that every file call of the platform's Windows files passes to the system:
// separators as '\\', and a path too long for the old limit of MAX_PATH made full and given the
// "\\?\" form ("\\?\UNC\server\share\x" for a share), which the system takes without that
// limit. A short path otherwise stays as it was given, relative or not; one in the long form already
// stays as it is.
std::wstring NativePath(std::string_view utf8);
std::wstring NativePath(std::wstring path);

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

// Whether a reparse point's tag makes it a link: a symbolic link or a junction (a mount point).
// These two, and only these, lead elsewhere; every other tag (cloud files, deduplicated files,
// compressed system files, placeholders) belongs to a filter that makes the file look and behave
// as a plain file or folder, and such a file is taken as one.
bool IsLinkTag(DWORD tag);

struct TFileOwner;

// The owner in the file's security descriptor and its account's name, as FileOwnerOf gives it on
// Windows itself; under Wine, where FileOwnerOf says the owner is not kept, this shows what Wine
// makes up.
TSystemError OwnerAccountOf(const std::wstring& name, TFileOwner& owner);

// What stands at a path, from the attributes and the reparse tag that the system gives for the
// thing itself (FileAttributeTagInfo on a handle opened without following links): pkLink for a
// link by its tag, else a folder or a file.
TPathKind KindOfTaggedFile(DWORD attributes, DWORD reparseTag);

// ---- For the implementation files

TSystemError ErrorOfCode(DWORD code);

// ---- Waiting out another program's hold on a file

// How long an open for reading or locking waits, all told, for a file that another program holds.
inline constexpr std::chrono::milliseconds SharingRetryTime(1000);
// How long a save waits for the file it replaces, and for the rename over it: an antivirus or a
// sync client (Defender, OneDrive) often holds a fresh file for a few seconds.
inline constexpr std::chrono::milliseconds SaveSharingRetryTime(4000);

// The clock that the retries read, and their pause. A test puts its own in place, so that a wait
// of seconds costs it none; SetRetryClock(nullptr) puts the system's own back.
class TRetryClock {
public:
    virtual ~TRetryClock() = default;
    virtual std::chrono::steady_clock::time_point Now() = 0;
    virtual void Pause(std::chrono::milliseconds pause) = 0;
};
void SetRetryClock(TRetryClock* clock);

// Calls attempt until it succeeds, fails with a code that worthRetry does not take, or time has
// passed, pausing 10 ms and then longer, up to 100 ms, between the tries. GetLastError() is the
// last try's code when it fails.
bool RetryWhileHeld(std::chrono::milliseconds time, bool (*worthRetry)(DWORD code),
                    const std::function<bool()>& attempt);

// Another program holds the file without sharing it.
bool IsSharingViolation(DWORD code);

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
    // Gives up the handle without closing it.
    HANDLE Release()
    {
        const HANDLE handle = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return handle;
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

// Opens a file (name in its native form), trying again for up to retryTime when another program
// holds it without sharing.
HANDLE OpenHeldFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                    std::chrono::milliseconds retryTime = SharingRetryTime);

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
