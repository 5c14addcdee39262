// The running program and its modules on Linux.
#include "core/platform/Processes.h"

#include <cctype>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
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

void HardenLibrarySearch()
{
    // The loader takes libraries from the system's folders and the program's RUNPATH only.
}

TSystemError RunningProgramsIn(const std::string& folder, const std::vector<std::string>& names,
                               std::vector<std::string>& running)
{
    running.clear();
    const std::string within = FolderWithSeparator(folder);
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return LastSystemError();
    while (const dirent* entry = ::readdir(processes)) {
        const std::string number = entry->d_name;
        if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0])))
            continue;
        std::error_code error;
        const std::string exe = std::filesystem::read_symlink("/proc/" + number + "/exe", error).string();
        std::string name = FileNamePart(exe);
        if (error) {
            // Another user's process: its name, as the kernel keeps it, and no path.
            std::ifstream comm("/proc/" + number + "/comm");
            std::getline(comm, name);
        }
        bool named = false;
        for (const std::string& wanted : names)
            named = named || wanted == name;
        if (named && (error || exe.starts_with(within)))
            running.push_back(error ? name : exe);
    }
    ::closedir(processes);
    return {};
}
