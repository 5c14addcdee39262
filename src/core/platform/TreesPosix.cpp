// Planted folders and files on Linux: every step goes from a descriptor of the folder it works in
// (openat with O_NOFOLLOW, unlinkat), so a symbolic link is removed as itself and a folder renamed
// meanwhile is still the folder that was opened.
#include "core/platform/Trees.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/PosixApi.h"

namespace {

// The folder part of a path ("." for a bare name) and its last name, without separators at the end.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end - 1);
    name = path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

void RemoveAt(int folder, const std::string& name, const std::string& shown, TTreeRemoval& removal)
{
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        removal.Left.emplace_back(shown, LastSystemError());
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(folder, name.c_str(), 0) != 0)
            removal.Left.emplace_back(shown, LastSystemError());
        else if (S_ISLNK(status.st_mode))
            ++removal.Links;
        else
            ++removal.Removed;
        return;
    }
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
        // A link put in the folder's place since it was looked at is no folder to enter.
        if (errno == ELOOP || errno == ENOTDIR)
            RemoveAt(folder, name, shown, removal);
        else
            removal.Left.emplace_back(shown, LastSystemError());
        return;
    }
    DIR* listing = ::fdopendir(inner);
    if (listing == nullptr) {
        removal.Left.emplace_back(shown, LastSystemError());
        ::close(inner);
        return;
    }
    const std::size_t leftBefore = removal.Left.size();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string inside = entry->d_name;
        if (inside != "." && inside != "..")
            names.push_back(inside);
    }
    for (const std::string& inside : names)
        RemoveAt(::dirfd(listing), inside, shown + "/" + inside, removal);
    ::closedir(listing);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0)
        ++removal.Removed;
    else if (removal.Left.size() == leftBefore)
        removal.Left.emplace_back(shown, LastSystemError());
}

}  // namespace

TSystemError ReparsePointAt(const std::string& path, bool& reparse)
{
    reparse = false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return LastSystemError();
    reparse = S_ISLNK(status.st_mode);
    return {};
}

TSystemError RemoveTree(const std::string& path, TTreeRemoval& removal)
{
    removal = TTreeRemoval();
    std::string folderName, name;
    SplitPath(path, folderName, name);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    const TDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid())
        return LastSystemError();
    RemoveAt(folder.Get(), name, path, removal);
    return removal.Left.empty() ? TSystemError{} : removal.Left.front().second;
}

TSystemError RemoveLink(const std::string& path, bool& removed)
{
    removed = false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    if (!S_ISLNK(status.st_mode))
        return {};
    if (::unlink(path.c_str()) != 0)
        return LastSystemError();
    removed = true;
    return {};
}

TSystemError RemovePlainFile(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    if (S_ISDIR(status.st_mode))
        return SystemErrorOfKind(ekIsFolder);
    if (!S_ISREG(status.st_mode))
        return ErrorOfCode(ELOOP);
    return ::unlink(path.c_str()) == 0 ? TSystemError{} : LastSystemError();
}

TSystemError WriteNewFile(const std::string& path, const std::string& bytes)
{
    // O_EXCL refuses any name that is taken, a link included, and never creates at a link's end.
    TDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.Valid())
        return LastSystemError();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            const TSystemError error = wrote < 0 ? LastSystemError() : SystemErrorOfKind(ekOther);
            ::unlink(path.c_str());
            return error;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return file.Close();
}

TSystemError RenameWithoutFollowing(const std::string& from, const std::string& to)
{
    // rename() never follows a link in the last part of either name; renameat2's RENAME_NOREPLACE
    // refuses a name that is taken, where rename would replace it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    return LastSystemError();
}
