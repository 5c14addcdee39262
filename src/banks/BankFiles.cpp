/*
 * Turns a level folder's listing into question numbers. ListLevelFiles takes the names that
 * FolderNames returns and passes each to QuestionNumberOf, which accepts only prefix, then a
 * signed decimal in the one spelling QuestionFileName writes, then ".tx". Names that fold to the
 * level prefix and ".tx" but do not parse are kept apart as Misnamed. Case folding covers ASCII
 * letters only and goes through AsciiLower.
 */
#include "banks/BankFiles.h"

#include <algorithm>
#include <charconv>

#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace banks {
namespace {

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<int32_t> QuestionNumberOf(std::string_view fileName, std::string_view prefix, bool foldCase)
{
    constexpr std::string_view extension = ".tx";
    // At least one character must lie between the prefix and the extension, so "nuz.tx" is refused
    // here.
    if (fileName.size() <= prefix.size() + extension.size())
        return std::nullopt;
    // The prefix and the extension are ASCII letters, which is all that folding needs to cover.
    const std::string folded = foldCase ? AsciiLower(fileName) : std::string(fileName);
    if (!folded.starts_with(foldCase ? AsciiLower(prefix) : std::string(prefix)) || !folded.ends_with(extension))
        return std::nullopt;
    // Cut from the unfolded name by position: folding changes no length and no digit, so the
    // folded match above still lines up.
    std::string_view digits =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
    const bool negative = digits.starts_with('-');
    if (negative)
        digits.remove_prefix(1);
    // One spelling per number: "nuz.tx" has no digits, "nuz01.tx" has a leading zero, and
    // "nuz-0.tx" is refused because 0 is written without a sign.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0"))
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    int64_t value = 0;
    // Parsed in 64 bits, so "nuz2147483648.tx" reads as 2147483648 and is refused by the range
    // check below. A digit run too long even for 64 bits makes from_chars fail, and that is
    // refused too.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

TLevelFiles ListLevelFiles(const std::string& folder, TLevel level)
{
    TLevelFiles files;
    const std::string& prefix = LevelInfo(level).Prefix;
    const bool foldCase = FileNamesFoldCase();
    std::vector<std::string> names;
    files.Error = FolderNames(folder + LevelInfo(level).Folder, names);
    for (const std::string& name : names) {
        if (const auto number = QuestionNumberOf(name, prefix, foldCase)) {
            files.Questions.emplace(*number, name);
            continue;
        }
        // Names a teacher may take for question files, but that the test never opens.
        const std::string lower = AsciiLower(name);
        // Reached only for names that did not parse: "nuz01.tx", or "NUZ3.tx" where names keep
        // their case.
        if (lower.starts_with(prefix) && lower.ends_with(".tx"))
            files.Misnamed.push_back(name);
    }
    // Sorted so that reports do not depend on the order in which the folder lists its names.
    std::sort(files.Misnamed.begin(), files.Misnamed.end());
    return files;
}

}  // namespace banks
