#include "media/SoundModule.h"

#include <map>

#include "core/platform/Processes.h"

std::string SoundModuleFileName()
{
    return "rotanik-sound" + std::string(ModuleFileSuffix);
}

const TSoundModuleApi* SoundModuleAt(const std::string& moduleFile)
{
    static std::map<std::string, const TSoundModuleApi*> modules;
    if (const auto known = modules.find(moduleFile); known != modules.end())
        return known->second;
    const TSoundModuleApi* api = nullptr;
    // Bound at once, so a module that lacks a library fails here and not in the middle of playing.
    // It stays loaded until the program ends: the audio thread runs its code.
    if (void* module = LoadModule(moduleFile)) {
        const auto entry = reinterpret_cast<TSoundModuleEntry>(ModuleEntry(module, SoundModuleEntryName));
        api = entry ? entry(SoundModuleAbiVersion) : nullptr;
        if (!api)
            UnloadModule(module);
    }
    modules.emplace(moduleFile, api);
    return api;
}
