#pragma once
// The password hash (libsodium's Argon2id) lives in a module of its own beside the executable,
// "rotanik-password.so" ("rotanik-password.dll" on Windows). A student's start never checks a
// password, and on Windows every DLL a program loads is scanned: the module is loaded the first
// time a password is checked or set, and stays loaded. Plain C calls that never throw cross the
// module's edge.
#include <cstddef>
#include <string>

// "rotanik-password" with the system's module suffix.
std::string PasswordModuleFileName();

// What the module and the program agree on; a module of another build answers nothing.
inline constexpr int PasswordModuleAbiVersion = 1;
inline constexpr const char* PasswordModuleEntryName = "RotanikPasswordModule";

// The hashed form's limits, libsodium's own values (the module checks them against its headers).
inline constexpr std::size_t StoredPasswordBytes = 128;           // crypto_pwhash_STRBYTES, zero byte included
inline constexpr unsigned long long InteractivePasses = 2;        // crypto_pwhash_OPSLIMIT_INTERACTIVE
inline constexpr std::size_t InteractiveMemoryBytes = 64u << 20;  // crypto_pwhash_MEMLIMIT_INTERACTIVE

struct TPasswordModuleApi {
    // crypto_pwhash_str_alg with Argon2id 1.3 at that cost: the stored form, zero-ended, in stored
    // (StoredPasswordBytes); false when the hash finds no memory to work in.
    bool (*Hash)(const char* password, std::size_t length, unsigned long long passes,
                 std::size_t memoryBytes, char* stored) noexcept;
    // crypto_pwhash_str_verify: whether typed is the password of the zero-ended stored form.
    bool (*Verify)(const char* stored, const char* typed, std::size_t length) noexcept;
};

// const TPasswordModuleApi* RotanikPasswordModule(int abiVersion) noexcept: the module's
// operations, or null for another version or a library that cannot be initialised.
using TPasswordModuleEntry = const TPasswordModuleApi* (*)(int abiVersion) noexcept;

// The operations of the module beside the running executable, loaded the first time; throws
// std::runtime_error, with a message for the user, when it cannot be loaded.
const TPasswordModuleApi& PasswordModule();

// The same for the module at moduleFile, which must be an absolute path: the module is never
// looked for along a search path or in the current folder.
const TPasswordModuleApi& PasswordModuleAt(const std::string& moduleFile);
