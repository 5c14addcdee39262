// The running program and its modules on Windows.
#include "core/platform/Processes.h"

#include "core/platform/Paths.h"
#include "core/platform/WindowsApi.h"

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
