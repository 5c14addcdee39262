// The running program and its modules on Linux.
#include "core/platform/Processes.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

#include "core/platform/Paths.h"

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return exe.parent_path().string() + '/';
}

unsigned long CurrentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

extern const std::string_view ModuleFileSuffix = ".so";

void* LoadModule(const std::string& absolutePath)
{
    if (!IsAbsolutePath(absolutePath))
        return nullptr;
    // Bound at once, so a module that lacks a library fails here and not in the middle of a call.
    return ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

TModuleEntry ModuleEntry(void* module, const char* name)
{
    return reinterpret_cast<TModuleEntry>(::dlsym(module, name));
}

void UnloadModule(void* module)
{
    ::dlclose(module);
}
