#include "media/ClipModule.h"

#include <dlfcn.h>

#include <map>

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
    if (void* module = ::dlopen(moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        entry = reinterpret_cast<TDecodeClipEntry>(::dlsym(module, ClipModuleEntryName));
        if (!entry)
            ::dlclose(module);
    }
    entries.emplace(moduleFile, entry);
    return entry;
}

}  // namespace

std::optional<TClip> DecodeClipWithModule(const std::string& moduleFile, const std::string& clipFile)
{
    if (moduleFile.empty() || moduleFile.front() != '/')
        return std::nullopt;
    const TDecodeClipEntry decode = EntryOf(moduleFile);
    if (!decode)
        return std::nullopt;
    TClip clip;
    if (!decode(ClipModuleAbiVersion, clipFile.c_str(), &clip))
        return std::nullopt;
    return clip;
}
