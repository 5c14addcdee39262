#include "bank/ResultsPlace.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/Errors.h"
#include "core/JournalFile.h"

namespace bank {
namespace {

bool ReadLink(const std::string& name, std::string& target, std::string& reason)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(name.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            reason = SystemReason(errno);
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool LocateResults(const std::string& programFolder, TResultsPlace& place, std::string& reason)
{
    place = TResultsPlace();
    place.Name = ResultsFolderName(programFolder);
    place.Folder = place.Name;
    place.Parent = programFolder;
    place.Leaf = "Results";
    struct stat info {};
    if (::lstat(place.Name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return true;

    place.Link = true;
    std::string target;
    if (!ReadLink(place.Name, target, reason))
        return false;
    if (!target.starts_with('/'))
        target = programFolder + target;
    while (target.size() > 1 && target.ends_with('/'))
        target.pop_back();
    const std::size_t slash = target.rfind('/');
    place.Folder = target;
    place.Parent = target.substr(0, slash + 1);
    place.Leaf = target.substr(slash + 1);
    if (place.Leaf.empty() || place.Leaf == "." || place.Leaf == "..") {
        reason = "посилання веде не до папки з ім'ям, а до «" + target + "»";
        return false;
    }
    return true;
}

}  // namespace bank
