// The installer's helper's commands on real folders, as the installer runs them: what it says of a
// path, removal that never goes through a link, sample banks copied only where nothing stands, the
// files of an older version pruned, the log kept, a running program found, and a wrong call.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileFixture.h"
#include "ScratchFolder.h"
#include "core/platform/Processes.h"
#include "core/platform/Files.h"
#include "layout/LayoutTool.h"

namespace fs = std::filesystem;
using namespace layout;

namespace {

int Helper(const std::vector<std::string>& args, std::string* said = nullptr)
{
    std::ostringstream out;
    const int status = RunLayoutTool(args, out);
    if (said)
        *said = out.str();
    return status;
}

}  // namespace

TEST(LayoutTool, LooksAtWhatStandsThere)
{
    const TScratchFolder folder;
    EXPECT_EQ(Helper({"look", folder / "немає"}), LookNothing);
    WriteBytes(folder / "файл", "x");
    EXPECT_EQ(Helper({"look", folder / "файл"}), LookNoFolder);
}

TEST(LayoutTool, RemovesATreeAndSaysWhatWasLeft)
{
    const TScratchFolder folder;
    const std::string data = folder / "Rotanik";
    fs::create_directories(PathFromUtf8(data + PathSeparator + "Journal" + PathSeparator + "Results"));
    WriteBytes(data + PathSeparator + "Journal" + PathSeparator + "Results" + PathSeparator + "pc_student.csv", "r");
    WriteBytes(folder / "сусід.txt", "keep");
    std::string said;
    EXPECT_EQ(Helper({"remove-tree", data}, &said), ExitDone);
    EXPECT_EQ(said, "");
    EXPECT_EQ(PathKindOf(data, lkNoFollow), pkNone);
    EXPECT_EQ(ReadBytes(folder / "сусід.txt"), "keep");
    EXPECT_EQ(Helper({"remove-tree", data}), ExitDone);  // nothing there
    EXPECT_EQ(Helper({"remove-link", folder / "сусід.txt"}), 2);  // no link: left
    EXPECT_EQ(ReadBytes(folder / "сусід.txt"), "keep");
    EXPECT_EQ(Helper({"remove-link", folder / "немає"}), ExitDone);
}

TEST(LayoutTool, FillsOnlyWhereNothingStands)
{
    const TScratchFolder folder;
    const std::string samples = folder / "samples";
    fs::create_directory(PathFromUtf8(samples));
    WriteBytes(samples + PathSeparator + "nuz0.tx", "зразок 0");
    WriteBytes(samples + PathSeparator + "nuz1.tx", "зразок 1");
    const std::string bank = folder / "Nuz";
    // A new bank folder is made and filled.
    std::string said;
    EXPECT_EQ(Helper({"fill", samples, bank}, &said), ExitDone);
    EXPECT_NE(said.find("нових файлів — 2"), std::string::npos) << said;
    // A teacher's question stays as it is.
    WriteBytes(bank + PathSeparator + "nuz0.tx", "питання вчителя");
    fs::remove(PathFromUtf8(bank + PathSeparator + "nuz1.tx"));
    EXPECT_EQ(Helper({"fill", samples, bank}), ExitDone);
    EXPECT_EQ(ReadBytes(bank + PathSeparator + "nuz0.tx"), "питання вчителя");
    EXPECT_EQ(ReadBytes(bank + PathSeparator + "nuz1.tx"), "зразок 1");
    // A folder where a file belongs is left, and said.
    fs::remove(PathFromUtf8(bank + PathSeparator + "nuz1.tx"));
    fs::create_directory(PathFromUtf8(bank + PathSeparator + "nuz1.tx"));
    EXPECT_EQ(Helper({"fill", samples, bank}), ExitDone);  // taken names are no failure
    EXPECT_TRUE(IsFolder(bank + PathSeparator + "nuz1.tx"));
}

TEST(LayoutTool, PrunesWhatTheNewVersionNoLongerShips)
{
    const TScratchFolder folder;
    const std::string program = folder / "Rotanik";
    fs::create_directories(PathFromUtf8(program + PathSeparator + "codecs"));
    for (const char* name : {"rotanik.exe", "old.dll", "codecs/old-codec.dll", "vlasne.txt"})
        WriteBytes(program + PathSeparator + Native(name), "x");
    WriteBytes(folder / "outside.dll", "keep");
    WriteBytes(folder / "old.txt", "rotanik.exe\r\nold.dll\r\ncodecs\\old-codec.dll\r\n..\\outside.dll\r\n");
    WriteBytes(folder / "new.txt", "rotanik.exe\r\nnew.dll\r\n");
    std::string said;
    EXPECT_EQ(Helper({"prune", program, folder / "old.txt", folder / "new.txt"}, &said), ExitDone);
    EXPECT_EQ(PathKindOf(program + PathSeparator + "old.dll"), pkNone);
    EXPECT_EQ(PathKindOf(program + PathSeparator + "codecs"), pkNone);  // emptied, so removed
    EXPECT_EQ(ReadBytes(program + PathSeparator + "rotanik.exe"), "x");
    EXPECT_EQ(ReadBytes(program + PathSeparator + "vlasne.txt"), "x");  // never listed: not the installer's
    EXPECT_EQ(ReadBytes(folder / "outside.dll"), "keep");
    EXPECT_NE(said.find("old.dll"), std::string::npos);
    // An installation made before the list existed: nothing to prune.
    EXPECT_EQ(Helper({"prune", program, folder / "none.txt", folder / "new.txt"}), ExitDone);
}

TEST(LayoutTool, KeepsTheLogInUtf16)
{
    const TScratchFolder folder;
    const std::string log = folder / "install.log";
    std::string said;
    EXPECT_EQ(Helper({"--log", log, "say", "Встановлення"}, &said), ExitDone);
    EXPECT_EQ(said, "Встановлення\n");
    EXPECT_EQ(Helper({"--log", log, "look", folder / "файл"}), LookNothing);
    const std::string kept = folder / "kept.log";
    WriteBytes(kept, std::string("\xFF\xFE" "a\0\r\0\n\0", 8));
    EXPECT_EQ(Helper({"keep-log", log, kept}), ExitDone);
    const std::string bytes = ReadBytes(kept);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xFF\xFE" "a\0\r\0\n\0", 8));
    EXPECT_EQ(bytes.substr(8, 2), std::string("\x12\x04", 2));  // В, with no second byte-order mark
    EXPECT_EQ(Helper({"keep-log", folder / "none.log", kept}), ExitDone);
}

TEST(LayoutTool, FindsARunningProgramAndRefusesWrongCalls)
{
    const std::string name = std::string("layout_tests") + (ModuleFileSuffix == ".dll" ? ".exe" : "");
    std::string said;
    EXPECT_EQ(Helper({"running", ExecutableFolder(), "rotanik.exe", name}, &said), 3);
    EXPECT_NE(said.find(name), std::string::npos) << said;
    const TScratchFolder elsewhere;
    EXPECT_EQ(Helper({"running", elsewhere.Path(), name}), ExitDone);
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"look"}, {"look", "a", "b"}, {"running", "folder"}, {"format", "C:"}})
        EXPECT_EQ(Helper(wrong), ExitUsage);
    EXPECT_EQ(Helper({"--help"}), ExitDone);
}
