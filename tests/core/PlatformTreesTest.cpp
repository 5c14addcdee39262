// What the installer's helper asks of the platform where students or teachers may have planted
// links: removal of a whole folder that never goes through a link, a link removed as itself, a new
// file that never lands at a link's end, a rename that moves a link and not what it leads to, and
// the running copies of a program found by folder and name. Written for every system; links need a
// system that makes them (Wine makes none), and the Windows-only rights are in
// PlatformRightsWindowsTest.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileFixture.h"
#include "ScratchFolder.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "core/platform/Rights.h"
#include "core/platform/Trees.h"

namespace fs = std::filesystem;

namespace {

std::string Sep(const std::string& relative)
{
    return Native(relative);
}

// A folder tree to remove, and beside it a folder of somebody else's that must survive.
struct TPlantedTree {
    TScratchFolder Root{"дерево з посиланнями"};
    std::string Tree = Root / "Rotanik";
    std::string Outside = Root / "Чуже";

    TPlantedTree()
    {
        fs::create_directories(PathFromUtf8(Tree + Sep("/Nuz/вкладена")));
        WriteBytes(Tree + Sep("/Nuz/nuz0.tx"), "q");
        WriteBytes(Tree + Sep("/Nuz/вкладена/x.tx"), "q");
        WriteBytes(Tree + Sep("/prog.ini"), "[NUMBERS]");
        fs::create_directories(PathFromUtf8(Outside));
        WriteBytes(Outside + Sep("/важливе.txt"), "keep");
    }
};

}  // namespace

TEST(PlatformTrees, RemovesAWholeTreeAndNothingElse)
{
    const TPlantedTree planted;
    // A read-only file is removed all the same.
    fs::permissions(PathFromUtf8(planted.Tree + Sep("/prog.ini")), fs::perms::owner_read);
    TTreeRemoval removal;
    EXPECT_FALSE(RemoveTree(planted.Tree, removal));
    EXPECT_TRUE(removal.Left.empty());
    EXPECT_EQ(removal.Removed, 6u);  // three files, three folders
    EXPECT_EQ(removal.Links, 0u);
    EXPECT_EQ(PathKindOf(planted.Tree, lkNoFollow), pkNone);
    EXPECT_EQ(ReadBytes(planted.Outside + Sep("/важливе.txt")), "keep");
    // Nothing there is no error.
    EXPECT_FALSE(RemoveTree(planted.Tree, removal));
}

TEST(PlatformTrees, NeverGoesThroughALink)
{
    SKIP_WITHOUT(sfSymlinks);
    const TPlantedTree planted;
    // A teacher's links inside the data folder: to a folder and to a file outside it.
    fs::create_directory_symlink(PathFromUtf8(planted.Outside), PathFromUtf8(planted.Tree + Sep("/Nuz/Results")));
    fs::create_symlink(PathFromUtf8(planted.Outside + Sep("/важливе.txt")), PathFromUtf8(planted.Tree + Sep("/Ser")));
    TTreeRemoval removal;
    EXPECT_FALSE(RemoveTree(planted.Tree, removal));
    EXPECT_EQ(removal.Links, 2u);
    EXPECT_EQ(PathKindOf(planted.Tree, lkNoFollow), pkNone);
    EXPECT_EQ(ReadBytes(planted.Outside + Sep("/важливе.txt")), "keep");

    // The folder to remove is itself a link: the link goes, what it leads to stays.
    fs::create_directory_symlink(PathFromUtf8(planted.Outside), PathFromUtf8(planted.Tree));
    EXPECT_FALSE(RemoveTree(planted.Tree, removal));
    EXPECT_EQ(removal.Links, 1u);
    EXPECT_EQ(removal.Removed, 0u);
    EXPECT_EQ(PathKindOf(planted.Tree, lkNoFollow), pkNone);
    EXPECT_EQ(ReadBytes(planted.Outside + Sep("/важливе.txt")), "keep");
}

TEST(PlatformTrees, LinksPlainFilesAndNewFiles)
{
    const TPlantedTree planted;
    bool reparse = true;
    EXPECT_FALSE(ReparsePointAt(planted.Tree, reparse));
    EXPECT_FALSE(reparse);
    EXPECT_EQ(ReparsePointAt(planted.Tree + Sep("/немає"), reparse).Kind, ekNotFound);

    // A folder is no link: left. A plain file goes; a folder in a file's place stays.
    bool removed = true;
    EXPECT_FALSE(RemoveLink(planted.Tree + Sep("/Nuz"), removed));
    EXPECT_FALSE(removed);
    EXPECT_TRUE(IsFolder(planted.Tree + Sep("/Nuz")));
    EXPECT_FALSE(RemoveLink(planted.Tree + Sep("/немає"), removed));
    EXPECT_FALSE(removed);
    EXPECT_EQ(RemovePlainFile(planted.Tree + Sep("/Nuz")).Kind, ekIsFolder);
    EXPECT_FALSE(RemovePlainFile(planted.Tree + Sep("/prog.ini")));
    EXPECT_EQ(PathKindOf(planted.Tree + Sep("/prog.ini"), lkNoFollow), pkNone);
    EXPECT_FALSE(RemovePlainFile(planted.Tree + Sep("/prog.ini")));  // nothing there

    // A new file is written where nothing stands, and never over anything.
    EXPECT_FALSE(WriteNewFile(planted.Tree + Sep("/prog.ini.lock"), ""));
    EXPECT_EQ(ReadBytes(planted.Tree + Sep("/prog.ini.lock")), "");
    EXPECT_FALSE(WriteNewFile(planted.Tree + Sep("/Nuz/nuz1.tx"), "зразок"));
    EXPECT_EQ(ReadBytes(planted.Tree + Sep("/Nuz/nuz1.tx")), "зразок");
    EXPECT_EQ(WriteNewFile(planted.Tree + Sep("/Nuz/nuz0.tx"), "зразок").Kind, ekExists);
    EXPECT_EQ(ReadBytes(planted.Tree + Sep("/Nuz/nuz0.tx")), "q");

    // A rename refuses a name that is taken.
    EXPECT_EQ(RenameWithoutFollowing(planted.Tree + Sep("/Nuz"), planted.Outside).Kind, ekExists);
    EXPECT_FALSE(RenameWithoutFollowing(planted.Tree, planted.Root / "Rotanik.old"));
    EXPECT_TRUE(IsFolder(planted.Root / ("Rotanik.old" + Sep("/Nuz"))));
}

TEST(PlatformTrees, LinksAreTakenAsThemselves)
{
    SKIP_WITHOUT(sfSymlinks);
    const TPlantedTree planted;
    const std::string link = planted.Tree + Sep("/Dost");
    fs::create_directory_symlink(PathFromUtf8(planted.Outside), PathFromUtf8(link));
    bool reparse = false;
    EXPECT_FALSE(ReparsePointAt(link, reparse));
    EXPECT_TRUE(reparse);
    // Renamed aside as a link.
    EXPECT_FALSE(RenameWithoutFollowing(link, planted.Tree + Sep("/Dost.old")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathFromUtf8(planted.Tree + Sep("/Dost.old")))));
    EXPECT_TRUE(IsFolder(planted.Outside));
    // Removed as a link.
    bool removed = false;
    EXPECT_FALSE(RemoveLink(planted.Tree + Sep("/Dost.old"), removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(ReadBytes(planted.Outside + Sep("/важливе.txt")), "keep");
    // A file's link, even one that leads nowhere yet, is neither removed as a file nor written
    // through.
    const std::string dangling = planted.Tree + Sep("/Nuz/nuz5.tx");
    fs::create_symlink(PathFromUtf8(planted.Outside + Sep("/підкинуте.tx")), PathFromUtf8(dangling));
    EXPECT_EQ(WriteNewFile(dangling, "зразок").Kind, ekExists);
    EXPECT_EQ(PathKindOf(planted.Outside + Sep("/підкинуте.tx"), lkNoFollow), pkNone);
    EXPECT_TRUE(RemovePlainFile(dangling));
    EXPECT_EQ(PathKindOf(dangling, lkNoFollow), pkLink);
}

TEST(PlatformProcesses, RunningProgramsByFolderAndName)
{
    // This test program runs from its build folder.
    const std::string self = FileNamePart(ExecutableFolder().substr(0, ExecutableFolder().size() - 1));
    std::vector<std::string> running;
    const std::string name = std::string("core_tests") + (ModuleFileSuffix == ".dll" ? ".exe" : "");
    ASSERT_FALSE(RunningProgramsIn(ExecutableFolder(), {"rotanik.exe", name}, running)) << self;
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(FileNamePart(running.front()), name);
    EXPECT_FALSE(RunningProgramsIn(ExecutableFolder(), {"rotanik-teacher.exe"}, running));
    EXPECT_TRUE(running.empty());
    // Elsewhere this program is not found. Another copy of it that the test runner started beside
    // this one may be ending just now, its path gone while its name is still there: such a program
    // counts as lying anywhere (a bare name), and never gives this one's path.
    const TScratchFolder elsewhere;
    EXPECT_FALSE(RunningProgramsIn(elsewhere.Path(), {name}, running));
    for (const std::string& found : running)
        EXPECT_EQ(found, name) << "only a bare name, from a program whose path the system no longer gives";
}

TEST(PlatformRights, FileSystemAndTeachersGroup)
{
    const TScratchFolder folder;
    bool keeps = false;
    std::string name = "x";
    EXPECT_FALSE(FileSystemKeepsRights(folder.Path(), keeps, name));
    EXPECT_TRUE(keeps) << name;
    // No group of such a name on any computer.
    bool member = true;
    EXPECT_EQ(MemberOfGroup("RotanikNoSuchGroup7", member).Kind, ekNotFound);
    EXPECT_FALSE(member);
    EXPECT_FALSE(TeachersGroup.empty());
}
