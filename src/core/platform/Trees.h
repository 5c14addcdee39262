#pragma once
// Folders and files that somebody else may have planted, looked at, renamed and removed without
// ever going through a link: what the installer does in places where students or teachers could
// have put a link to another folder (a junction on Windows, a symbolic link on Linux), so that an
// administrator's removal never reaches what a link leads to.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/SystemError.h"

// Whether what stands at path, looked at itself, is a reparse point of any kind: on Windows a
// junction, a symbolic link, a volume's mount point, a cloud or deduplicated file and the like; on
// Linux a symbolic link. ekNotFound when nothing stands there.
TSystemError ReparsePointAt(const std::string& path, bool& reparse);

// What RemoveTree did.
struct TTreeRemoval {
    std::size_t Removed = 0;  // files and folders removed
    std::size_t Links = 0;    // links and other reparse points removed as themselves
    // What could not be removed, with why: a file held open or refused, and the folders that
    // therefore still hold something.
    std::vector<std::pair<std::string, TSystemError>> Left;
};

// Removes the folder at path with everything in it, going through no link: a link or any other
// reparse point met on the way, path itself included, is removed as itself, and what it leads to
// stays as it is. Each folder is held open while what it holds is removed, so that nobody can put
// a link in its place meanwhile. What cannot be removed is left and named in removal.Left; the
// error is the first of them, or why path could not be looked at. Nothing at path is no error.
TSystemError RemoveTree(const std::string& path, TTreeRemoval& removal);

// Removes what stands at path when it is a link or another reparse point, as itself; removed says
// whether it did. Anything else is left as it is, and so is nothing at all.
TSystemError RemoveLink(const std::string& path, bool& removed);

// Removes the file at path when it is a plain file. A folder in its place is left with ekIsFolder,
// a link or anything else with ekOther. Nothing at path is no error.
TSystemError RemovePlainFile(const std::string& path);

// Writes a new file at path holding bytes. ekExists when anything stands at path already, a link
// included, which is never followed: nothing is written then.
TSystemError WriteNewFile(const std::string& path, const std::string& bytes);

// Renames what stands at from to the name to, a link as itself. ekExists when to is taken.
TSystemError RenameWithoutFollowing(const std::string& from, const std::string& to);
