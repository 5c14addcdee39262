#include "core/EditorPassword.h"

#include <optional>

#include "core/Password.h"
#include "core/ProgIni.h"
#include "core/SettingsLock.h"
#include "core/StaleTemporaries.h"

namespace {

constexpr std::string_view PasswordSection = "PASSWORD";
constexpr std::string_view PasswordKey = "Kod";

void ReplaceLegacyPassword(const std::string& exeDir, std::string_view typed,
                           const std::string& checked)
{
    try {
        const TProgIni ini(exeDir + "prog.ini");
        // Hashed before the lock is taken: it takes a quarter of a second, and other copies wait.
        const std::string hashed = MakeStoredPassword(typed);
        const TSettingsLock lock(SettingsLockFileName(exeDir), ini.FileName());
        RemoveStaleTemporaries(exeDir);
        // Another copy may have replaced Kod since it was checked: only the value that matched
        // may give way, never one the typed password was not checked against.
        if (ini.ReadText(PasswordSection, PasswordKey) != checked)
            return;
        ini.WriteText(PasswordSection, PasswordKey, hashed);
    } catch (const std::exception&) {
        // A read-only folder, a full disk, no memory for the hash: the old form stays and the
        // teacher, whose password was right, gets into the editor all the same.
    }
}

}  // namespace

bool CheckEditorPassword(const std::string& exeDir, std::string_view typed)
{
    const std::optional<std::string> stored =
        TProgIni(exeDir + "prog.ini").ReadText(PasswordSection, PasswordKey);
    if (!PasswordMatches(typed, stored))
        return false;
    if (!stored->starts_with(StoredPasswordMarker))
        ReplaceLegacyPassword(exeDir, typed, *stored);
    return true;
}

void StoreEditorPassword(const std::string& exeDir, const std::string& storedForm)
{
    const TProgIni ini(exeDir + "prog.ini");
    // Under the lock like every other write of prog.ini, so a copy saving a question at the same
    // moment cannot lose its counter to this rewrite of the file, nor this one to it.
    const TSettingsLock lock(SettingsLockFileName(exeDir), ini.FileName());
    RemoveStaleTemporaries(exeDir);
    ini.WriteText("ENTER", "Ent", "Yes");
    ini.WriteText(PasswordSection, PasswordKey, storedForm);
}
