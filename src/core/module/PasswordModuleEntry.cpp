// The one entry of the password module "rotanik-password.so" (".dll" on Windows): libsodium's
// Argon2id password hash.
#include "core/PasswordModule.h"

#include <sodium.h>

#include <type_traits>

static_assert(StoredPasswordBytes == crypto_pwhash_STRBYTES);
static_assert(InteractivePasses == crypto_pwhash_OPSLIMIT_INTERACTIVE);
static_assert(InteractiveMemoryBytes == crypto_pwhash_MEMLIMIT_INTERACTIVE);

namespace {

// A view may be empty with no bytes behind it at all; libsodium wants a real address even for zero
// bytes.
const char* BytesOf(const char* text)
{
    return text ? text : "";
}

bool Hash(const char* password, std::size_t length, unsigned long long passes, std::size_t memoryBytes,
          char* stored) noexcept
{
    return crypto_pwhash_str_alg(stored, BytesOf(password), length, passes, memoryBytes,
                                 crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool Verify(const char* stored, const char* typed, std::size_t length) noexcept
{
    return crypto_pwhash_str_verify(stored, BytesOf(typed), length) == 0;
}

constexpr TPasswordModuleApi Api = {Hash, Verify};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TPasswordModuleApi* RotanikPasswordModule(int abiVersion) noexcept
{
    static_assert(std::is_same_v<decltype(&RotanikPasswordModule), TPasswordModuleEntry>);
    if (abiVersion != PasswordModuleAbiVersion || sodium_init() < 0)
        return nullptr;
    return &Api;
}
