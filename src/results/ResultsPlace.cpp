/*
 * Works out where the journal's folder lies. Without a link, Folder is Name. With a link, the
 * target is read once, rooted in the program folder when relative, and split into Parent and Leaf.
 */
#include "results/ResultsPlace.h"

#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace results {

bool LocateResults(const std::string& programFolder, TResultsPlace& place, std::string& reason)
{
    place = TResultsPlace();
    place.Name = ResultsFolderName(programFolder);
    place.Folder = place.Name;
    place.Parent = programFolder;
    place.Leaf = "Results";
    if (PathKindOf(place.Name, lkNoFollow) != pkLink)
        return true;
    place.Link = true;
    std::string target;
    if (const TSystemError error = ReadLinkTarget(place.Name, target)) {
        reason = SystemReason(error);
        return false;
    }
    if (!IsAbsolutePath(target))
        target = programFolder + target;
    // Trailing separators are dropped so the leaf is the last folder's name rather than empty; the
    // size guard keeps a lone separator.
    while (target.size() > 1 && IsPathSeparator(target.back()))
        target.pop_back();
    place.Folder = target;
    place.Leaf = FileNamePart(target);
    place.Parent = target.substr(0, target.size() - place.Leaf.size());
    if (place.Leaf.empty() || place.Leaf == "." || place.Leaf == "..") {
        reason = "посилання веде не до окремої папки, а до «" + target + "»";
        return false;
    }
    return true;
}

}  // namespace results
