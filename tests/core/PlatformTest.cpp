// The platform interface's own behaviour that the file tests do not reach: the kinds of failure
// that callers act on, the reason texts as the messages quote them, and the path helpers. Written
// for every system; what each system says in its own words is in PlatformPosixTest.cpp and
// PlatformWindowsTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "FileFixture.h"
#include "ScratchFolder.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Replace.h"

namespace fs = std::filesystem;

TEST(PlatformPaths, SeparatorAndParts)
{
    const std::string sep(1, PathSeparator);
    EXPECT_TRUE(IsPathSeparator(PathSeparator));
    EXPECT_EQ(FolderWithSeparator("Тести"), "Тести" + sep);
    EXPECT_EQ(FolderWithSeparator("Тести" + sep), "Тести" + sep);
    EXPECT_EQ(FolderWithSeparator(""), "." + sep);
    EXPECT_EQ(FileNamePart("Тести" + sep + "Nuz" + sep + "nuz3.tx"), "nuz3.tx");
    EXPECT_EQ(FileNamePart("nuz3.tx"), "nuz3.tx");
    EXPECT_EQ(FileNamePart("Nuz" + sep), "");
    EXPECT_EQ(QuestionFileName("Тести" + sep, lvSufficient, 12), "Тести" + sep + "Dost" + sep + "dost12.tx");
    EXPECT_EQ(Utf8FromPath(PathFromUtf8("Робочий стіл")), "Робочий стіл");
}

TEST(PlatformErrors, KindsThatCallersActOn)
{
    const TScratchFolder folder;
    std::string bytes = "stale";
    const TSystemError missing = ReadWholeFile(folder / "nuz0.tx", bytes);
    EXPECT_EQ(missing.Kind, ekNotFound);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(folder / ("Nuz" + std::string(1, PathSeparator) + "nuz0.tx"), bytes).Kind, ekNotFound);

    fs::create_directory(PathFromUtf8(folder / "Nuz"));
    EXPECT_EQ(ReadWholeFile(folder / "Nuz", bytes).Kind, ekIsFolder);
    EXPECT_EQ(ReplaceFileContents(folder / "Nuz", "x").Error.Kind, ekIsFolder);

    ASSERT_EQ(ReplaceFileContents(folder / "Nuz" + PathSeparator + "nuz0.tx", "Q").Stage, rsReplaced);
    const TSystemError notEmpty = RemoveEmptyFolder(folder / "Nuz");
    EXPECT_TRUE(notEmpty.Kind == ekNotEmpty || notEmpty.Kind == ekExists) << notEmpty.Code;
    EXPECT_TRUE(IsFolder(folder / "Nuz"));
    EXPECT_EQ(RemoveEmptyFolder(folder / "Results").Kind, ekNotFound);

    TTemporaryFile taken;
    EXPECT_EQ(taken.Create(folder / "Nuz" + PathSeparator + "nuz0.tx", TFileTraits()).Kind, ekExists);
    EXPECT_FALSE(SystemErrorOfKind(ekNone));
}

// What stands at a path, looked at with links followed and without: a link is pkLink only when it is
// not followed, and one whose end is missing is nothing when it is; what cannot be looked at says
// why.
TEST(PlatformPathKind, FollowedAndNotFollowed)
{
    TTempFolder folder;
    WriteBytes(folder / "nuz0.tx", "Q");
    fs::create_directory(PathFromUtf8(folder / "Nuz"));
    struct TCase {
        std::string Name;
        TPathKind Followed;
        TPathKind NotFollowed;
        TErrorKind Error;  // with links followed
    };
    std::vector<TCase> cases = {
        {"nuz0.tx", pkFile, pkFile, ekNone},
        {"Nuz", pkFolder, pkFolder, ekNone},
        {"absent", pkNone, pkNone, ekNotFound},
        {"absent" + std::string(1, PathSeparator) + "nuz0.tx", pkNone, pkNone, ekNotFound},
    };
    if (Missing(sfSymlinks).empty()) {
        fs::create_symlink(PathFromUtf8(folder / "nuz0.tx"), PathFromUtf8(folder / "to-file"));
        fs::create_directory_symlink(PathFromUtf8(folder / "Nuz"), PathFromUtf8(folder / "to-folder"));
        fs::create_directory_symlink(PathFromUtf8(folder / "Results"), PathFromUtf8(folder / "dangling"));
        cases.push_back({"to-file", pkFile, pkLink, ekNone});
        cases.push_back({"to-folder", pkFolder, pkLink, ekNone});
        cases.push_back({"dangling", pkNone, pkLink, ekNotFound});
    }
    if (Missing(sfFifos).empty()) {
        MakeFifo(folder / "pipe");
        cases.push_back({"pipe", pkOther, pkOther, ekNone});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSystemError error;
        EXPECT_EQ(PathKindOf(folder / c.Name, lkFollow, error), c.Followed);
        EXPECT_EQ(error.Kind, c.Error);
        EXPECT_EQ(PathKindOf(folder / c.Name, lkNoFollow), c.NotFollowed);
        EXPECT_EQ(IsFolder(folder / c.Name), c.Followed == pkFolder);
    }
}

// A folder that cannot be listed says why, and is never taken for an empty one.
TEST(PlatformFolderNames, AFolderThatCannotBeListedSaysWhy)
{
    TTempFolder folder;
    WriteBytes(folder / "nuz0.tx", "Q");
    fs::create_directory(PathFromUtf8(folder / "Empty"));
    std::vector<std::string> names = {"stale"};
    EXPECT_FALSE(FolderNames(folder / "Empty", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(FolderNames(folder.Path(), names));
    std::sort(names.begin(), names.end());  // the system lists them in an order of its own
    EXPECT_EQ(names, (std::vector<std::string>{"Empty", "nuz0.tx"}));

    names = {"stale"};
    EXPECT_EQ(FolderNames(folder / "absent", names).Kind, ekNotFound);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(FolderNames(folder / "nuz0.tx", names).Kind, ekNotFolder);

    std::uint64_t size = 7;
    EXPECT_FALSE(FileSizeOf(folder / "nuz0.tx", size));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(FileSizeOf(folder / "absent", size).Kind, ekNotFound);
}

// The reason goes into "Cannot open file "<name>". <reason>": the system's text without its full
// stop, line end or trailing blanks, never empty.
TEST(PlatformErrors, ReasonsAreTheSystemsTextTrimmed)
{
    for (const TErrorKind kind : {ekNotFound, ekIsFolder, ekNotFolder, ekExists, ekDenied, ekNotEmpty, ekOther}) {
        const TSystemError error = SystemErrorOfKind(kind);
        EXPECT_EQ(error.Kind, kind);
        const std::string reason = SystemReason(error);
        ASSERT_FALSE(reason.empty()) << kind;
        EXPECT_NE(reason.back(), '.') << reason;
        EXPECT_NE(reason.back(), ' ') << reason;
        EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    }
}

// The journal's time is the local clock with its offset: read back, it is the same moment, in
// winter and in summer time alike.
TEST(PlatformClock, LocalTimeAndOffsetTellTheMoment)
{
    for (const std::time_t moment : {std::time_t(0), std::time_t(1797404707), std::time_t(1781589907), std::time(nullptr)})
        EXPECT_EQ(JournalTimeToUtc(IsoLocalTime(moment)), moment) << IsoLocalTime(moment);
}
