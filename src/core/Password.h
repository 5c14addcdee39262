#pragma once
// The editor password as kept in prog.ini ([PASSWORD] Kod). Passwords are given as UTF-8.
#include <optional>
#include <string>
#include <string_view>

// libsodium's Argon2id password-hash string with a fresh salt: printable ASCII, no blanks or quotes,
// beginning with StoredPasswordMarker. The hash is in the password module (PasswordModule.h):
// where it cannot be loaded this throws std::runtime_error with a message for the user.
std::string MakeStoredPassword(std::string_view password);

inline constexpr std::string_view StoredPasswordMarker = "$argon2id$";

// Hashed form, or the legacy form (the password reversed, then six filler characters, in
// Windows-1251). Absent matches nothing; a malformed hashed value matches nothing. A hashed value is
// checked by the password module, and throws as above where it cannot be loaded.
bool PasswordMatches(std::string_view typed, const std::optional<std::string>& stored);
