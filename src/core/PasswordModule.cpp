#include "core/PasswordModule.h"

#include <map>
#include <stdexcept>

#include "core/platform/Processes.h"

std::string PasswordModuleFileName()
{
    return "rotanik-password" + std::string(ModuleFileSuffix);
}

const TPasswordModuleApi& PasswordModuleAt(const std::string& moduleFile)
{
    // Kept once loaded. A module that cannot be loaded is said so at every try, and tried again,
    // so that one put back works without a restart.
    static std::map<std::string, const TPasswordModuleApi*> loaded;
    if (const auto known = loaded.find(moduleFile); known != loaded.end())
        return *known->second;
    const TPasswordModuleApi* api = nullptr;
    if (void* module = LoadModule(moduleFile)) {
        const auto entry = reinterpret_cast<TPasswordModuleEntry>(ModuleEntry(module, PasswordModuleEntryName));
        api = entry ? entry(PasswordModuleAbiVersion) : nullptr;
        if (!api)
            UnloadModule(module);
    }
    if (!api)
        throw std::runtime_error("Не вдалося завантажити модуль паролів «" + moduleFile +
                                 "». Паролі не можна перевірити чи змінити, доки його не "
                                 "відновлено: перевстановіть програму.");
    loaded.emplace(moduleFile, api);
    return *api;
}

const TPasswordModuleApi& PasswordModule()
{
    return PasswordModuleAt(ExecutableFolder() + PasswordModuleFileName());
}
