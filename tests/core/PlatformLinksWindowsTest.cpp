// The installed program on Windows reaches the teachers' files through links of the same names:
// prog.ini and its lock through symbolic links, the level folders and Results through junctions.
// A save through such a link must replace the file the link leads to, with its temporary beside
// that file, and leave the link a link; a junction whose folder is missing is no folder. Built only
// for Windows. Wine makes no symbolic links or junctions that a Windows program sees as such, so
// there these tests say so and skip.
#include <gtest/gtest.h>

#include "core/platform/WindowsApi.h"

#include <filesystem>

#include "core/FileIo.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "core/platform/Replace.h"

namespace fs = std::filesystem;

namespace {

const char* const NoLinksHere = "this system makes no symbolic links that Windows programs see as links (Wine makes "
                                "Linux links; Windows needs the right to make them or developer mode)";

bool IsLink(const std::string& name)
{
    std::wstring target;
    bool relative = false;
    return ReadReparseLink(WideFromUtf8(name), target, relative) == rlSymbolicLink;
}

// A file's symbolic link at link leading to target, relative or not as target is written. Wine
// says it made one but makes a Linux link, which Windows programs see as the file itself: that is
// no link here.
bool MakeFileLink(const std::string& link, const std::string& target)
{
    return ::CreateSymbolicLinkW(WideFromUtf8(link).c_str(), WideFromUtf8(target).c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
           IsLink(link);
}

std::string Read(const std::string& fileName)
{
    std::string bytes;
    ReadWholeFile(fileName, bytes);
    return bytes;
}

// A program folder and a data folder side by side, with Cyrillic names as a school's may have.
class TLinkedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ignored;
        fs::remove_all(Root, ignored);
        for (const std::string& folder : {Utf8FromPath(Root), Program, Data})
            ASSERT_TRUE(::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr)) << folder;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Root, ignored);
    }

    const fs::path Root = fs::temp_directory_path() / ("rotanik links " + std::to_string(CurrentProcessId()));
    const std::string Program = Utf8FromPath(Root / PathFromUtf8("Програма"));
    const std::string Data = Utf8FromPath(Root / PathFromUtf8("Дані"));
};

}  // namespace

TEST_F(TLinkedFiles, SaveReplacesTheFileTheLinkLeadsTo)
{
    struct TCase {
        const char* Description;
        bool Relative;
        bool TargetExists;
    };
    for (const TCase& c : {TCase{"absolute, to an existing file", false, true},
                           TCase{"relative, to an existing file", true, true},
                           TCase{"absolute, to a file not made yet", false, false}}) {
        SCOPED_TRACE(c.Description);
        const std::string link = Program + "\\prog.ini";
        const std::string target = Data + "\\prog.ini";
        ::DeleteFileW(WideFromUtf8(link).c_str());
        ::DeleteFileW(WideFromUtf8(target).c_str());
        if (c.TargetExists) {
            ASSERT_FALSE(ReplaceFileContents(target, "[NUMBERS]\r\nNumber1=3\r\n").Error);
        }
        if (!MakeFileLink(link, c.Relative ? "..\\Дані\\prog.ini" : target))
            GTEST_SKIP() << NoLinksHere;

        EXPECT_EQ(PathKindOf(link, lkNoFollow), pkLink);
        EXPECT_EQ(PathKindOf(link), c.TargetExists ? pkFile : pkNone);
        EXPECT_EQ(fs::path(PathFromUtf8(FinalLinkTarget(link))).lexically_normal(),
                  fs::path(PathFromUtf8(target)).lexically_normal());
        ASSERT_FALSE(ReplaceFileContents(link, "[NUMBERS]\r\nNumber1=4\r\n").Error);
        EXPECT_TRUE(IsLink(link)) << "the save turned the link into a file";
        EXPECT_EQ(Read(target), "[NUMBERS]\r\nNumber1=4\r\n");
        // Nothing was made beside the link, where a teacher may not add files.
        std::vector<std::string> names;
        EXPECT_FALSE(FolderNames(Program, names));
        EXPECT_EQ(names, std::vector<std::string>{"prog.ini"});
    }
}

TEST_F(TLinkedFiles, AFileWithoutLinksIsItsOwnTarget)
{
    const std::string plain = Program + "\\prog.ini";
    ASSERT_FALSE(ReplaceFileContents(plain, "x").Error);
    EXPECT_EQ(FinalLinkTarget(plain), plain);
    EXPECT_EQ(FinalLinkTarget(Program + "\\absent.ini"), Program + "\\absent.ini");
}

TEST_F(TLinkedFiles, JunctionIsAFolderOnlyWhileItsFolderExists)
{
    // Junctions are made by "mklink /J", which runs cmd; a missing cmd or one that cannot make them
    // leaves nothing in the junction's place.
    const std::string junction = Program + "\\Results";
    const std::string results = Data + "\\Results";
    const std::wstring command = L"cmd.exe /c mklink /J \"" + WideFromUtf8(junction) + L"\" \"" +
                                 WideFromUtf8(results) + L"\" >NUL 2>NUL";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = command;
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, 30000);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    std::wstring target;
    bool relative = false;
    if (ReadReparseLink(WideFromUtf8(junction), target, relative) != rlJunction)
        GTEST_SKIP() << "this system cannot make junctions (Wine cannot)";
    EXPECT_EQ(Utf8FromWide(target), results);

    EXPECT_FALSE(IsFolder(junction)) << "the journal is off while the folder is missing";
    EXPECT_EQ(PathKindOf(junction, lkNoFollow), pkLink);
    std::string readBack;
    EXPECT_FALSE(ReadLinkTarget(junction, readBack));
    EXPECT_EQ(readBack, results);
    ASSERT_TRUE(::CreateDirectoryW(WideFromUtf8(results).c_str(), nullptr));
    EXPECT_TRUE(IsFolder(junction));
    EXPECT_EQ(PathKindOf(junction, lkNoFollow), pkLink) << "a junction is a link whatever it leads to";
    // Turning the journal off removes the folder, never the junction in the program folder.
    EXPECT_TRUE(RemoveEmptyFolder(junction)) << "a junction is not the folder it leads to";
    EXPECT_TRUE(IsFolder(results));
}
