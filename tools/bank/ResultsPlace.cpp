/*
 * Finds where the program folder's Results really lies. Without a link it is the Results entry
 * itself. Otherwise it is the link's target, taken relative to the program folder when not
 * absolute, and split into parent and last name. The result is false with a reason when the link
 * cannot be read or does not name a separate folder.
 */
#include "bank/ResultsPlace.h"

#include "bank/ToolPlatform.h"
#include "core/Errors.h"
#include "core/JournalFile.h"

namespace bank {

bool LocateResults(const std::string& programFolder, TResultsPlace& place, std::string& reason)
{
    place = TResultsPlace();
    place.Name = ResultsFolderName(programFolder);
    place.Folder = place.Name;
    place.Parent = programFolder;
    place.Leaf = "Results";
    std::string target;
    TSystemError error;
    switch (ReadResultsLink(place.Name, target, error)) {
    case lkNoLink:
        return true;
    case lkUnreadable:
        place.Link = true;
        reason = SystemReason(error);
        return false;
    case lkLink:
        break;
    }

    place.Link = true;
    if (!IsAbsolutePath(target))
        target = programFolder + target;
    // Trailing separators are dropped so FileNamePart yields the last name. Keeping one character
    // leaves a bare root, which then has an empty leaf and is refused.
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

}  // namespace bank
