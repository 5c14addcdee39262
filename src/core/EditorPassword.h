#pragma once
// The editor password as the two password dialogs use it: checked against prog.ini's
// [PASSWORD] Kod, and stored there together with [ENTER] Ent.
#include <string>
#include <string_view>

// Applies the password rule to the typed password (UTF-8) and the stored Kod. After a match
// against the legacy form, which keeps the password almost in the clear, stores the hashed form in
// its place. That rewrite is a bonus: when the folder takes no write it is skipped silently, the
// check still succeeds and a later check tries again. Only a match ever rewrites Kod.
// exeDir ends with a path separator.
bool CheckEditorPassword(const std::string& exeDir, std::string_view typed);

// Writes Ent "Yes", then Kod with the stored form, under the settings lock. Throws
// EIniWriteError("Unable to write to <prog.ini>"); a failure of the second write leaves the first.
void StoreEditorPassword(const std::string& exeDir, const std::string& storedForm);
