// The parts of the platform layer that are the same on every system, built on the parts that are
// not.
#include <atomic>
#include <mutex>

#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/PlatformShared.h"
#include "core/platform/Replace.h"

// ---- Errors

TSystemError SystemErrorOfKind(TErrorKind kind)
{
    // No failure gives the empty error, which tests false, and no system code is looked up for it.
    if (kind == ekNone)
        return {};
    return {SystemCodeOfKind(kind), kind};
}

// ---- Paths

std::string FolderWithSeparator(std::string folder)
{
    // An empty folder stands for the current one: "" becomes "./" on Linux and ".\" on Windows.
    if (folder.empty())
        return std::string(".") + PathSeparator;
    // Either separator counts on Windows, so "C:/Tests/" keeps its slash and gains no backslash.
    if (!IsPathSeparator(folder.back()))
        folder += PathSeparator;
    return folder;
}

std::string FileNamePart(std::string_view path)
{
    // Walks back to just past the last separator: "a/b.tx" gives "b.tx", a path with none stays
    // whole, and "a/b/" gives empty.
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}

// ---- Files and folders

TPathKind PathKindOf(const std::string& path, TLinks links)
{
    // Gives the kind alone; the failure's details are dropped.
    TSystemError ignored;
    return PathKindOf(path, links, ignored);
}

bool IsFolder(const std::string& path)
{
    return PathKindOf(path) == pkFolder;
}

namespace {

// Atomic, so a test that sets the seam does not race a thread that reads it.
std::atomic<TBeforeFlushSeam> TheBeforeFlushSeam{nullptr};

}  // namespace

void SetBeforeFlushSeamForTesting(TBeforeFlushSeam seam)
{
    TheBeforeFlushSeam.store(seam);
}

TBeforeFlushSeam BeforeFlushSeam()
{
    return TheBeforeFlushSeam.load();
}

namespace {

std::mutex TestingStateMutex;
std::string TestingStateFolder;

}  // namespace

void SetUserStateFolderForTesting(const std::string& folder)
{
    const std::lock_guard lock(TestingStateMutex);
    TestingStateFolder = folder;
}

std::string UserStateFolderForTesting()
{
    const std::lock_guard lock(TestingStateMutex);
    return TestingStateFolder;
}

TSystemError MakeTestingStateFolder(const std::string& given, std::string& folder)
{
    std::string parent = given;
    // Trailing separators go first so that the last part is the name: "/tmp/state/" gives "state".
    while (parent.size() > 1 && IsPathSeparator(parent.back()))
        parent.pop_back();
    const std::string name = FileNamePart(parent);
    // Cuts the name off and keeps the separator: "/tmp/state" gives parent "/tmp/" and name
    // "state".
    parent.resize(parent.size() - name.size());
    bool existed = false;
    if (const TSystemError error = MakePrivateFolder(parent, name, existed))
        return error;
    folder = FolderWithSeparator(parent) + name;
    return {};
}

// ---- Replacing a file

TTemporaryFile::~TTemporaryFile()
{
    // A file never moved into place is closed and removed here.
    Drop();
}
