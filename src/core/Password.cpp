#include "core/Password.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <sodium.h>
#include <stdexcept>

#include "core/Cp1251.h"

namespace {

void InitSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("The password library could not be initialised");
    });
}

bool HashedMatches(std::string_view typed, const std::string& stored)
{
    // libsodium reads the stored value as a C string of bounded length; anything else is no
    // value we ever wrote.
    if (stored.size() >= crypto_pwhash_STRBYTES || stored.find('\0') != std::string::npos)
        return false;
    InitSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

// Older versions kept the password reversed, followed by six filler characters.
bool LegacyMatches(std::string_view typed, const std::string& stored)
{
    constexpr std::size_t fillerLength = 6;
    const TCp1251Result typedBytes = Utf8ToCp1251(typed);
    if (!typedBytes.Ok)
        return false;  // such a password could never have been stored in this form
    std::string password =
        stored.size() >= fillerLength ? stored.substr(0, stored.size() - fillerLength) : stored;
    std::reverse(password.begin(), password.end());
    return password == typedBytes.Bytes;
}

}  // namespace

std::string MakeStoredPassword(std::string_view password)
{
    InitSodium();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hashed, password.data(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();  // the hash needs its working memory and found none
    return hashed;
}

bool PasswordMatches(std::string_view typed, const std::optional<std::string>& stored)
{
    if (!stored)
        return false;
    if (stored->starts_with(StoredPasswordMarker))
        return HashedMatches(typed, *stored);
    return LegacyMatches(typed, *stored);
}
