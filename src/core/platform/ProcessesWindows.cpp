// The running program and its modules on Windows.
#include "core/platform/Processes.h"

#include "core/platform/Paths.h"
#include "core/platform/WindowsApi.h"

#include <tlhelp32.h>

std::string ExecutableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string(".") + PathSeparator;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string utf8 = Utf8FromWide(path);
    return utf8.substr(0, utf8.size() - FileNamePart(utf8).size());
}

unsigned long CurrentProcessId()
{
    return ::GetCurrentProcessId();
}

extern const std::string_view ModuleFileSuffix = ".dll";

void* LoadModule(const std::string& absolutePath)
{
    if (!IsAbsolutePath(absolutePath))
        return nullptr;
    // Only the module's own folder and System32 are searched for what it needs, never the current
    // folder or PATH, so no DLL planted there is picked up. A broken file gives no error box.
    DWORD oldMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    const HMODULE module = ::LoadLibraryExW(WideFromUtf8(absolutePath).c_str(), nullptr,
                                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetThreadErrorMode(oldMode, nullptr);
    return module;
}

TModuleEntry ModuleEntry(void* module, const char* name)
{
    return reinterpret_cast<TModuleEntry>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(void* module)
{
    ::FreeLibrary(static_cast<HMODULE>(module));
}

void HardenLibrarySearch()
{
    // The program's folder, System32 and folders added on purpose: never the current folder, never
    // PATH. LoadModule's own flags say the same for the clip module and its DLLs.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

namespace {

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// The full path of a process's executable; empty when the system does not give it.
std::wstring ExecutableOf(DWORD process)
{
    const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr)
        return std::wstring();
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    const bool got = ::QueryFullProcessImageNameW(handle, 0, path.data(), &length) != 0;
    ::CloseHandle(handle);
    path.resize(got ? length : 0);
    return path;
}

}  // namespace

TSystemError RunningProgramsIn(const std::string& folder, const std::vector<std::string>& names,
                               std::vector<std::string>& running)
{
    running.clear();
    std::wstring within = WideFromUtf8(FolderWithSeparator(folder));
    for (wchar_t& c : within)
        if (c == L'/')
            c = L'\\';
    const THandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid())
        return LastSystemError();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        bool named = false;
        for (const std::string& name : names)
            named = named || SameIgnoringCase(entry.szExeFile, WideFromUtf8(name));
        if (!named)
            continue;
        const std::wstring path = ExecutableOf(entry.th32ProcessID);
        if (path.empty() || (path.size() > within.size() && SameIgnoringCase(path.substr(0, within.size()), within)))
            running.push_back(path.empty() ? Utf8FromWide(entry.szExeFile) : Utf8FromWide(path));
    }
    return {};
}
