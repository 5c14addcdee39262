// Locks on Windows: LockFileEx on a byte of a lock file, which holds over SMB shares as well.
#include "core/platform/Locks.h"

#include "core/platform/WindowsApi.h"

TFileLock::~TFileLock()
{
    if (FHandle != -1) {
        const HANDLE handle = reinterpret_cast<HANDLE>(FHandle);
        ReleaseLock(handle);
        ::CloseHandle(handle);
    }
}

TSystemError TFileLock::Acquire(const std::string& lockFileName)
{
    const std::wstring name = NativePath(lockFileName);
    // Nobody may delete the lock file while it is in use, or a second copy could lock a new file of
    // the same name.
    HANDLE handle = OpenHeldFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A lock file made by another user of a shared folder: a read-only handle locks as well.
        handle = OpenHeldFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL);
    }
    if (handle == INVALID_HANDLE_VALUE)
        return LastSystemError();
    // Waits as long as it takes; the lock holds between computers sharing the folder.
    if (!TakeLock(handle, 0)) {
        const TSystemError error = LastSystemError();
        ::CloseHandle(handle);
        return error;
    }
    FHandle = reinterpret_cast<std::intptr_t>(handle);
    return {};
}

TSystemError LockFileProblem(const std::string& lockFileName)
{
    const THandle handle(OpenHeldFile(NativePath(lockFileName), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    return handle.Valid() ? TSystemError{} : LastSystemError();
}
