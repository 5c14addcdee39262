// The platform interface's own behaviour that the file tests do not reach: the kinds of failure
// that callers act on, the reason texts as the messages quote them, and the path helpers. Written
// for every system; what each system says in its own words is in PlatformPosixTest.cpp and
// PlatformWindowsTest.cpp.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/JournalRecord.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Replace.h"
#include "core/Questions.h"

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
