/*
 * Builds the Ukrainian phrases that busy-file messages use: who holds a file, and how long a wait
 * lasted.
 */
#include "core/FileHolders.h"

#include "core/CsvLine.h"
#include "core/Utf8.h"

namespace {

// A process's or a user's name, which anybody can choose, as plain text for a message box or a
// terminal.
std::string Plain(const std::string& name)
{
    // Text that passes is returned unchanged. Otherwise each control character, and each U+FFFD
    // that DecodeUtf8 yields, becomes "?".
    if (IsPlainText(name))
        return name;
    std::string plain;
    for (const char32_t c : DecodeUtf8(name))
        plain += c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD ? std::string("?") : EncodeUtf8(c);
    return plain;
}

}  // namespace

std::string DescribeHolders(const std::vector<TFileHolder>& holders)
{
    std::string text;
    for (const TFileHolder& holder : holders) {
        if (!text.empty())
            text += ", ";
        text += "процес ";
        if (!holder.Program.empty())
            text += "«" + Plain(holder.Program) + "» ";
        text += "(№ " + std::to_string(holder.Process) + ")";
        if (!holder.User.empty())
            text += " користувача «" + Plain(holder.User) + "»";
    }
    return text;
}

std::string WaitedText(std::chrono::milliseconds waited)
{
    const long long ms = waited.count();
    if (ms < 1000)
        return std::to_string(ms) + " мс";
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + " с";
    // Tenths are cut, not rounded, after a Ukrainian decimal comma: 1599 ms gives "1,5 с" and 1050
    // ms gives "1,0 с".
    return std::to_string(ms / 1000) + "," + std::to_string(ms % 1000 / 100) + " с";
}
