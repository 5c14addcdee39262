#include "media/ClipModule.h"

#include <map>

#include "core/platform/Processes.h"

namespace {

// Looks the module's entry up once per module file; a module that failed to load is not tried
// again, so a broken installation costs one attempt, not one per showing.
TDecodeClipEntry EntryOf(const std::string& moduleFile)
{
    static std::map<std::string, TDecodeClipEntry> entries;
    if (const auto known = entries.find(moduleFile); known != entries.end())
        return known->second;
    TDecodeClipEntry entry = nullptr;
    // Bound at once, so a module that lacks a library fails here and not in the middle of a
    // decode. The module stays loaded until the program ends: FFmpeg's libraries are not made
    // to be unloaded.
    if (void* module = LoadModule(moduleFile)) {
        entry = reinterpret_cast<TDecodeClipEntry>(ModuleEntry(module, ClipModuleEntryName));
        if (!entry)
            UnloadModule(module);
    }
    entries.emplace(moduleFile, entry);
    return entry;
}

}  // namespace

std::string ClipModuleFileName()
{
    return "rotanik-clip" + std::string(ModuleFileSuffix);
}

std::optional<TClip> DecodeClipWithModule(const std::string& moduleFile, const std::string& clipFile)
{
    const TDecodeClipEntry decode = EntryOf(moduleFile);
    if (!decode)
        return std::nullopt;
    TClip clip;
    if (!decode(ClipModuleAbiVersion, clipFile.c_str(), &clip))
        return std::nullopt;
    return clip;
}
