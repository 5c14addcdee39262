/*
 * Finds, and on request removes, temporaries left beside prog.ini and beside the question files.
 * Candidates lists each folder and keeps the names whose target TemporaryTargetName recovers,
 * where that target is prog.ini or a question file of that level. InspectTemporary then judges
 * each file, and looking differs from removing only in the flag passed to it.
 */
#include "core/StaleTemporaries.h"

#include <algorithm>
#include <optional>

#include "core/FileIo.h"
#include "core/Questions.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Replace.h"

namespace {

// "<prefix><number>.tx" with the number as QuestionFileName writes it.
bool IsQuestionFileName(const std::string& name, const std::string& prefix)
{
    constexpr std::string_view extension = ".tx";
    if (!name.starts_with(prefix) || !name.ends_with(extension))
        return false;
    std::string_view number(name);
    // With prefix "nuz", "nuz-3.tx" leaves "-3" and then "3", which is accepted. "nuz.tx" leaves
    // an empty number and "nuz3a.tx" leaves a letter, so both are refused.
    number = number.substr(prefix.size(), number.size() - prefix.size() - extension.size());
    if (number.starts_with('-'))
        number.remove_prefix(1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The temporaries in one folder (relative to exeDir, "" or "Nuz" and the separator) of the files
// accepted, in name order.
std::vector<std::string> TemporariesIn(const std::string& exeDir, const std::string& relativeFolder,
                                       bool (*isTarget)(const std::string&, const std::string&),
                                       const std::string& prefix)
{
    // A folder that cannot be listed holds no temporaries that could be told apart.
    std::vector<std::string> names;
    FolderNames(exeDir + relativeFolder, names);
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::optional<std::string> target = TemporaryTargetName(name);
        if (target && isTarget(*target, prefix))
            found.push_back(relativeFolder + name);
    }
    // Sorted here so that the order is by name, whatever order FolderNames gives.
    std::sort(found.begin(), found.end());
    return found;
}

// Ignores the prefix; the parameter is there only to match the isTarget signature.
bool IsSettingsFileName(const std::string& name, const std::string&) { return name == "prog.ini"; }

std::vector<std::string> Candidates(const std::string& exeDir)
{
    // prog.ini's temporaries come first, then each level's in AllLevels order.
    std::vector<std::string> all = TemporariesIn(exeDir, "", IsSettingsFileName, "");
    for (const TLevel level : AllLevels) {
        const TLevelInfo& info = LevelInfo(level);
        const std::vector<std::string> inLevel =
            TemporariesIn(exeDir, info.Folder + PathSeparator, IsQuestionFileName, info.Prefix);
        all.insert(all.end(), inLevel.begin(), inLevel.end());
    }
    return all;
}

}  // namespace

std::vector<std::string> FindStaleTemporaries(const std::string& exeDir)
{
    std::vector<std::string> stale;
    for (const std::string& name : Candidates(exeDir))
        if (InspectTemporary(exeDir + name, false) == tsStale)
            stale.push_back(name);
    return stale;
}

std::size_t RemoveStaleTemporaries(const std::string& exeDir)
{
    std::size_t removed = 0;
    // Only files that InspectTemporary reports as removed are counted.
    for (const std::string& name : Candidates(exeDir))
        if (InspectTemporary(exeDir + name, true) == tsRemoved)
            ++removed;
    return removed;
}
