// Locks on Windows: LockFileEx on a byte of a lock file, which holds over SMB shares as well. Who
// holds a file: the Restart Manager, loaded only when it is asked, since the program's start should
// not pay for a library it seldom needs.
#include "core/platform/Locks.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/WindowsApi.h"

#include <restartmanager.h>

TFileLock::~TFileLock()
{
    if (FHandle != -1) {
        const HANDLE handle = reinterpret_cast<HANDLE>(FHandle);
        ReleaseLock(handle);
        ::CloseHandle(handle);
    }
}

namespace {

// Opens the lock file for locking: for writing where this user may, else for reading (a lock file
// made by another user of a shared folder), which locks as well. Nobody may delete it while it is
// in use, or a second copy could lock a new file of the same name.
HANDLE OpenLockFile(const std::wstring& name)
{
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle;
}

}  // namespace

TLockResult TFileLock::Acquire(const std::string& lockFileName, std::chrono::milliseconds wait)
{
    const std::wstring name = NativePath(lockFileName);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(10);
    // Another program that holds the lock file open without sharing it keeps it as surely as one
    // that holds the lock: both are waited for, within the same bound.
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (;;) {
        handle = OpenLockFile(name);
        if (handle != INVALID_HANDLE_VALUE)
            break;
        const TSystemError error = LastSystemError();
        if (error.Code != ERROR_SHARING_VIOLATION)
            return {loFailed, error};
        if (std::chrono::steady_clock::now() >= deadline)
            return {loBusy, error};
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    while (!TakeLock(handle, LOCKFILE_FAIL_IMMEDIATELY)) {
        const TSystemError error = LastSystemError();
        if (error.Code != ERROR_LOCK_VIOLATION) {
            ::CloseHandle(handle);
            return {loFailed, error};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::CloseHandle(handle);
            return {loBusy, error};
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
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

namespace {

using TRmStartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using TRmRegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using TRmGetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, LPDWORD);
using TRmEndSession = DWORD(WINAPI*)(DWORD);

// The Restart Manager's functions, from System32 only.
struct TRestartManager {
    TRmStartSession StartSession = nullptr;
    TRmRegisterResources RegisterResources = nullptr;
    TRmGetList GetList = nullptr;
    TRmEndSession EndSession = nullptr;

    bool Load()
    {
        const HMODULE module = ::LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module)
            return false;
        StartSession = reinterpret_cast<TRmStartSession>(
            reinterpret_cast<void*>(::GetProcAddress(module, "RmStartSession")));
        RegisterResources = reinterpret_cast<TRmRegisterResources>(
            reinterpret_cast<void*>(::GetProcAddress(module, "RmRegisterResources")));
        GetList = reinterpret_cast<TRmGetList>(reinterpret_cast<void*>(::GetProcAddress(module, "RmGetList")));
        EndSession = reinterpret_cast<TRmEndSession>(reinterpret_cast<void*>(::GetProcAddress(module, "RmEndSession")));
        return StartSession && RegisterResources && GetList && EndSession;
    }
};

// The login that a process runs as, where this user may look at its token; else empty.
std::string UserOfProcess(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return std::string();
    const THandle held(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return std::string();
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t name[257] = {};
    wchar_t domain[257] = {};
    DWORD nameLength = 257;
    DWORD domainLength = 257;
    SID_NAME_USE use{};
    if (!::LookupAccountSidW(nullptr, user->User.Sid, name, &nameLength, domain, &domainLength, &use))
        return std::string();
    return Utf8FromWide(name);
}

TFileHolder HolderOf(const RM_PROCESS_INFO& info)
{
    TFileHolder holder;
    holder.Process = info.Process.dwProcessId;
    holder.Program = Utf8FromWide(info.strAppName);
    const HANDLE opened = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, info.Process.dwProcessId);
    if (!opened)
        return holder;  // another user's process, which this user may not look at
    const THandle process(opened);
    // The executable's own name says more to a teacher than a description would.
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (::QueryFullProcessImageNameW(process.Get(), 0, image, &length) && length > 0)
        holder.Program = FileNamePart(Utf8FromWide(std::wstring_view(image, length)));
    holder.User = UserOfProcess(process.Get());
    return holder;
}

}  // namespace

std::vector<TFileHolder> FileHolders(const std::string& path)
{
    std::vector<TFileHolder> holders;
    static TRestartManager manager;
    static const bool loaded = manager.Load();
    if (!loaded)
        return holders;
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (manager.StartSession(&session, 0, key) != ERROR_SUCCESS)
        return holders;
    const std::wstring name = WideFromUtf8(path);
    LPCWSTR files[] = {name.c_str()};
    std::vector<RM_PROCESS_INFO> found;
    if (manager.RegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        // The list may grow between asking for its length and asking for it: a few tries.
        for (int attempt = 0; attempt < 3; ++attempt) {
            UINT needed = 0;
            UINT count = static_cast<UINT>(found.size());
            DWORD reasons = 0;
            const DWORD result = manager.GetList(session, &needed, &count, found.empty() ? nullptr : found.data(), &reasons);
            if (result == ERROR_SUCCESS) {
                found.resize(std::min<std::size_t>(count, found.size()));
                break;
            }
            found.clear();
            if (result != ERROR_MORE_DATA)
                break;
            found.resize(needed);
        }
    }
    manager.EndSession(session);
    const DWORD self = ::GetCurrentProcessId();
    for (const RM_PROCESS_INFO& info : found)
        if (info.Process.dwProcessId != self)
            holders.push_back(HolderOf(info));
    return holders;
}
