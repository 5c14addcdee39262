// The installer's helper on Linux, where links can be planted for real: a folder's owner, a link in
// a folder's place, and removal and copying that never go through one.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileFixture.h"
#include "core/platform/Files.h"
#include "layout/LayoutTool.h"

namespace fs = std::filesystem;
using namespace layout;

namespace {

int Helper(const std::vector<std::string>& args)
{
    std::ostringstream out;
    return RunLayoutTool(args, out);
}

}  // namespace

TEST(LayoutToolPosix, OwnersAndLinks)
{
    SKIP_WITHOUT(sfOtherUsers);
    const TTempFolder root;
    fs::create_directory(PathFromUtf8(root / "Rotanik"));
    EXPECT_EQ(Helper({"look", root / "Rotanik"}), LookOwnFolder);
    // A student's folder, made before the first installation.
    fs::create_directory(PathFromUtf8(root / "planted"));
    GiveTo(root / "planted", 64993, 64993);
    EXPECT_EQ(Helper({"look", root / "planted"}), LookForeignFolder);
    fs::create_directory_symlink(PathFromUtf8(root / "Rotanik"), PathFromUtf8(root / "link"));
    EXPECT_EQ(Helper({"look", root / "link"}), LookReparsePoint);
    // Renamed aside as a link, and nothing behind it moves.
    EXPECT_EQ(Helper({"aside", root / "link", root / "link.old"}), ExitDone);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathFromUtf8(root / "link.old"))));
    EXPECT_EQ(Helper({"aside", root / "planted", root / "Rotanik"}), ExitFailed);  // the name is taken
}

TEST(LayoutToolPosix, RemovalAndCopyingThroughNoLink)
{
    const TTempFolder root;
    const std::string data = root / "Rotanik";
    fs::create_directories(PathFromUtf8(data + "/Nuz"));
    fs::create_directories(PathFromUtf8(root / "System32"));
    WriteBytes(root / "System32/kernel32.dll", "keep");
    // A junction-like link inside the data folder, and a bank folder that is a link.
    fs::create_directory_symlink(PathFromUtf8(root / "System32"), PathFromUtf8(data + "/Nuz/Results"));
    fs::create_directory_symlink(PathFromUtf8(root / "System32"), PathFromUtf8(data + "/Ser"));
    fs::create_directory(PathFromUtf8(root / "samples"));
    WriteBytes(root / "samples/ser0.tx", "зразок");
    EXPECT_EQ(Helper({"fill", root / "samples", data + "/Ser"}), 3);
    EXPECT_EQ(PathKindOf(root / "System32/ser0.tx", lkNoFollow), pkNone);
    EXPECT_EQ(Helper({"remove-tree", data}), ExitDone);
    EXPECT_EQ(PathKindOf(data, lkNoFollow), pkNone);
    EXPECT_EQ(ReadBytes(root / "System32/kernel32.dll"), "keep");
    // The prune of an older version's files goes through no link on the way.
    fs::create_directories(PathFromUtf8(data));
    fs::create_directory_symlink(PathFromUtf8(root / "System32"), PathFromUtf8(data + "/plugins"));
    WriteBytes(root / "old.txt", "plugins\\kernel32.dll\r\n");
    WriteBytes(root / "new.txt", "");
    EXPECT_EQ(Helper({"prune", data, root / "old.txt", root / "new.txt"}), ExitFailed);
    EXPECT_EQ(ReadBytes(root / "System32/kernel32.dll"), "keep");
}
