#include "core/FileIo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "core/platform/Replace.h"

namespace {

constexpr std::string_view TemporaryMark = ".tmp-";

// A name beside the target that no other writer picks: the target's own name, the process and a
// counter, hidden so that a folder listing of question files never shows it.
// ".<name>.tmp-<pid>-<count>-<attempt>-<hex clock>", which TemporaryTargetName reads back.
std::string TemporaryName(const std::string& fileName, unsigned attempt)
{
    static unsigned counter = 0;
    const std::string base = FileNamePart(fileName);
    const std::string folder = fileName.substr(0, fileName.size() - base.size());
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%lu-%u-%u-%llx", CurrentProcessId(), ++counter, attempt,
                  ticks & 0xFFFFFF);
    return folder + "." + base + suffix;
}

bool AllOf(std::string_view text, bool (*accepted)(char))
{
    return !text.empty() && std::all_of(text.begin(), text.end(), accepted);
}

// Read by whichever thread saves, set by a test's own thread.
std::atomic<TKeepRightsSeam> GKeepRightsSeam{nullptr};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

void SetKeepRightsSeamForTesting(TKeepRightsSeam seam)
{
    GKeepRightsSeam.store(seam);
}

TReplaceResult ReplaceFileContents(const std::string& name, std::string_view bytes)
{
    const std::string fileName = FinalLinkTarget(name);
    TFileTraits traits;
    if (const TSystemError refused = ProbeReplaceTarget(fileName, traits))
        return {rsNotCreated, refused, {}};

    TTemporaryFile temporary;
    TSystemError created = SystemErrorOfKind(ekExists);
    for (unsigned attempt = 0; attempt < 100 && created.Kind == ekExists; ++attempt)
        created = temporary.Create(TemporaryName(fileName, attempt), traits);
    if (created)
        return {rsNotCreated, created, {}};
    if (const TSystemError error = temporary.Write(bytes))
        return {rsNotWritten, error, {}};
    if (const TSystemError error = temporary.Finish())
        return {rsNotWritten, error, {}};
    // The old file's own rights go to the new one; where they cannot, the new contents still go
    // in, and the result says what was not kept.
    TSystemError rightsNotKept = traits.Exists ? temporary.KeepRightsOf(fileName) : TSystemError{};
    if (const TKeepRightsSeam seam = GKeepRightsSeam.load(); traits.Exists && seam)
        rightsNotKept = seam(fileName);
    if (const TSystemError moved = temporary.MoveOver(fileName))
        return {rsNotCreated, moved, {}};
    TReplaceResult replaced;
    replaced.RightsNotKept = rightsNotKept;
    return replaced;
}

std::optional<std::string> TemporaryTargetName(std::string_view name)
{
    const std::size_t mark = name.rfind(TemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    // <pid>-<count>-<attempt>-<hex clock>
    std::string_view rest = name.substr(mark + TemporaryMark.size());
    for (int part = 0; part < 3; ++part) {
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !AllOf(rest.substr(0, dash), IsDecimalDigit))
            return std::nullopt;
        rest.remove_prefix(dash + 1);
    }
    if (!AllOf(rest, IsLowerHexDigit))
        return std::nullopt;
    return std::string(name.substr(1, mark - 1));
}
