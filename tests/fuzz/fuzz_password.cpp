// PasswordMatches with any stored and any typed text: hashed, legacy and malformed stored forms,
// typed texts that are no valid UTF-8. Nothing may crash, read out of bounds or hang, and a legacy
// stored form must match exactly the password it holds.
//
// Input: one byte n, then the typed text (its first n bytes), then the stored text.
#include <algorithm>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/Cp1251.h"
#include "core/Password.h"

namespace {

// The value of the first "name=" decimal in the text, saturated; 0 when there is none.
unsigned long long CostParameter(std::string_view text, std::string_view name)
{
    const std::size_t at = text.find(name);
    if (at == std::string_view::npos)
        return 0;
    unsigned long long value = 0;
    for (std::size_t i = at + name.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + static_cast<unsigned>(text[i] - '0'), 1ull << 40);
    return value;
}

// A hashed form the check runs in full: Argon2 over its memory (KiB) times its passes. The check
// refuses without running any hash beyond a few times the cost the program writes (64 MiB, two
// passes); those stay in, so the bound itself is fuzzed. Below the bound a hash takes up to a
// second, which would leave the run few inputs for the rest, so only cheap ones (the seeds use
// the smallest Argon2 cost, 8 KiB once over) are run.
bool CostlyButRun(std::string_view stored)
{
    const unsigned long long memory = CostParameter(stored, "m=");
    const unsigned long long passes = CostParameter(stored, "t=");
    const bool withinBound = memory <= 4 * 65536 && passes <= 4 * 2 && memory * passes <= 4 * 65536 * 2;
    return withinBound && memory * passes > 4096;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    const std::size_t typedLength = std::min<std::size_t>(data[0], rest.size());
    const std::string typed(rest.substr(0, typedLength));
    const std::string stored(rest.substr(typedLength));
    if (stored.starts_with(StoredPasswordMarker) && CostlyButRun(stored))
        return 0;

    const bool matches = PasswordMatches(typed, stored);
    fuzz::Check(!PasswordMatches(typed, std::nullopt), "an absent stored form matches nothing");

    if (!stored.starts_with(StoredPasswordMarker)) {
        // The legacy form: the password reversed, then six filler characters.
        std::string password = stored.size() >= 6 ? stored.substr(0, stored.size() - 6) : stored;
        std::reverse(password.begin(), password.end());
        const TCp1251Result typedBytes = Utf8ToCp1251(typed);
        fuzz::Check(matches == (typedBytes.Ok && typedBytes.Bytes == password),
                    "a legacy stored form matches exactly its password");
        // Byte 0x98 is no character in Windows-1251, so a password holding it cannot be typed.
        fuzz::Check(PasswordMatches(Cp1251ToUtf8(password), stored) ||
                        password.find('\x98') != std::string::npos,
                    "the password a legacy form holds opens the editor");
    }
    return 0;
}
