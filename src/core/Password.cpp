#include "core/Password.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/Cp1251.h"
#include "core/PasswordModule.h"

namespace {

// The cost a stored hash asks of the check. This program writes libsodium's interactive Argon2id
// cost: 64 MiB of memory (m=65536, in KiB), 2 passes (t=2) and one lane (p=1), about a quarter of
// a second. The check runs on the window's thread, and prog.ini is a plain file anyone may edit:
// "m=4194304" would take 4 GiB and "t=100000" close to an hour. So a hash is run only when it asks
// for at most four times our memory (256 MiB), at most four times our passes (8), at most four
// times our whole work (memory times passes: 256 MiB once over, 64 MiB eight times, ...) and
// exactly one lane. Anything more is no value we wrote and matches nothing without being run.
constexpr uint64_t OurMemoryKiB = InteractiveMemoryBytes / 1024;  // 65536
constexpr uint64_t OurPasses = InteractivePasses;                 // 2
constexpr uint64_t MaxMemoryKiB = 4 * OurMemoryKiB;                           // 262144 (256 MiB)
constexpr uint64_t MaxPasses = 4 * OurPasses;                                 // 8
constexpr uint64_t MaxWork = 4 * OurMemoryKiB * OurPasses;                    // KiB times passes

// Takes "<name>=<decimal>" off the front of text: digits without a leading zero, at most ten.
std::optional<uint64_t> TakeParameter(std::string_view& text, std::string_view name)
{
    if (!text.starts_with(name) || text.size() <= name.size() || text[name.size()] != '=')
        return std::nullopt;
    text.remove_prefix(name.size() + 1);
    std::size_t digits = 0;
    uint64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 11)
        value = value * 10 + static_cast<uint64_t>(text[digits++] - '0');
    if (digits == 0 || digits > 10 || (digits > 1 && text[0] == '0'))
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool TakeLiteral(std::string_view& text, std::string_view literal)
{
    if (!text.starts_with(literal))
        return false;
    text.remove_prefix(literal.size());
    return true;
}

// Unpadded base64 as libsodium writes salts and hashes.
bool IsBase64(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '/';
    });
}

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>" with a cost within the bounds above.
bool IsHashWeWouldHaveWritten(std::string_view stored)
{
    if (!TakeLiteral(stored, StoredPasswordMarker) || !TakeLiteral(stored, "v=19$"))
        return false;
    const std::optional<uint64_t> memory = TakeParameter(stored, "m");
    if (!memory || !TakeLiteral(stored, ","))
        return false;
    const std::optional<uint64_t> passes = TakeParameter(stored, "t");
    if (!passes || !TakeLiteral(stored, ","))
        return false;
    const std::optional<uint64_t> lanes = TakeParameter(stored, "p");
    if (!lanes || !TakeLiteral(stored, "$"))
        return false;
    if (*memory > MaxMemoryKiB || *passes > MaxPasses || *memory * *passes > MaxWork || *lanes != 1)
        return false;
    const std::size_t dollar = stored.find('$');
    return dollar != std::string_view::npos && IsBase64(stored.substr(0, dollar)) &&
           IsBase64(stored.substr(dollar + 1));
}

bool HashedMatches(std::string_view typed, const std::string& stored)
{
    // libsodium reads the stored value as a C string of bounded length; anything else is no
    // value we ever wrote.
    if (stored.size() >= StoredPasswordBytes || !IsHashWeWouldHaveWritten(stored))
        return false;
    return PasswordModule().Verify(stored.c_str(), typed.data(), typed.size());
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
    char hashed[StoredPasswordBytes] = {};
    if (!PasswordModule().Hash(password.data(), password.size(), InteractivePasses, InteractiveMemoryBytes,
                               hashed))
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
