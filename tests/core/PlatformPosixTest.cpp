// What the platform interface says on Linux, in the system's own words.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "FileFixture.h"

#include "core/Errors.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

TEST(PlatformPosix, PathsAndModules)
{
    EXPECT_EQ(PathSeparator, '/');
    EXPECT_FALSE(IsPathSeparator('\\'));  // a legal character in a Linux file name
    EXPECT_TRUE(IsAbsolutePath("/usr/lib/rotanik/rotanik-clip.so"));
    for (const char* relative : {"", "rotanik-clip.so", "./rotanik-clip.so", "C:\\Tests\\rotanik-clip.dll"})
        EXPECT_FALSE(IsAbsolutePath(relative)) << relative;
    EXPECT_EQ(ModuleFileSuffix, ".so");
    EXPECT_TRUE(ExecutableFolder().ends_with("/"));
    EXPECT_FALSE(FileNamesFoldCase());  // "NUZ5.TX" is no "nuz5.tx" here
}

// The messages quote strerror, so that they read as every other program's on the system.
TEST(PlatformPosix, ErrorsAreErrnoValues)
{
    EXPECT_EQ(SystemErrorOfKind(ekIsFolder).Code, EISDIR);
    EXPECT_EQ(SystemReason(SystemErrorOfKind(ekIsFolder)), "Is a directory");
    EXPECT_EQ(SystemReason(SystemErrorOfKind(ekNotFound)), "No such file or directory");
    errno = EACCES;
    EXPECT_EQ(LastSystemError().Kind, ekDenied);
    errno = EROFS;  // a read-only file system is no permission that somebody else has
    EXPECT_EQ(LastSystemError().Kind, ekOther);
}

// A folder that this user may add to and pass through but not list, as a teacher may set up a
// shared folder: listing it says so instead of finding it empty.
TEST(PlatformPosix, AFolderThatMayNotBeListed)
{
    namespace fs = std::filesystem;
    TTempFolder folder;
    fs::create_directory(folder / "Results");
    fs::permissions(folder / "Results", static_cast<fs::perms>(0333));
    const auto outcome = RunUnprivileged([&] {
        std::vector<std::string> names;
        const TSystemError error = FolderNames(folder / "Results", names);
        if (error.Kind != ekDenied || error.Code != EACCES)
            throw std::runtime_error("listed: " + SystemReason(error));
    });
    fs::permissions(folder / "Results", static_cast<fs::perms>(0755));
    if (!outcome)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*outcome, "");
}
