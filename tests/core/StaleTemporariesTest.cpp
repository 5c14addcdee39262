// Leftover temporary files of saves that were killed between creating the temporary and renaming
// it: found, swept by the next save, and never confused with a running writer's file or with
// anything else in the folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "FileFixture.h"
#include "core/FileIo.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/StaleTemporaries.h"
#include "core/platform/Replace.h"

namespace fs = std::filesystem;

namespace {

class StaleTemporariesTest : public ::testing::Test {
protected:
    StaleTemporariesTest()
    {
        for (const char* level : {"Nuz", "Ser", "Dost", "Vus"})
            fs::create_directory(Folder / level);
    }

    const std::string Text = "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n0\r\nC\r\n0\r\n";
    TTempFolder Folder;
};

// What killed writers leave: their temporaries are no longer locked by anyone.
const std::vector<std::string> Leftovers = {
    ".prog.ini.tmp-4242-1-0-a3f09c",
    "Nuz/.nuz0.tx.tmp-4242-2-0-ff",
    "Nuz/.nuz17.tx.tmp-31337-1-0-1b2c",
    "Dost/.dost-1.tx.tmp-9-12-3-0",
};

// Names that look alike but are no temporary of prog.ini or of a question file.
const std::vector<std::string> Strangers = {
    ".prog.ini.lock.tmp-1-1-0-a",      // no file the program writes
    ".prog.ini.tmp-1-1-0",             // the clock part missing
    ".prog.ini.tmp-1-1-0-A",           // upper-case clock
    "notes.tmp-1-1-0-a",               // not hidden
    "Nuz/.ser3.tx.tmp-1-1-0-a",        // another level's prefix
    "Nuz/.nuz3.txt.tmp-1-1-0-a",
    "Nuz/.nuzx.tx.tmp-1-1-0-a",
    "Nuz/nuz3.tx",
    "Ser/.bank.txt.tmp-1-1-0-a",
};

}  // namespace

TEST(TemporaryNames, ReadBackTheirTarget)
{
    EXPECT_EQ(TemporaryTargetName(".prog.ini.tmp-4242-1-0-a3f09c"), "prog.ini");
    EXPECT_EQ(TemporaryTargetName(".nuz12.tx.tmp-1-2-3-0"), "nuz12.tx");
    EXPECT_EQ(TemporaryTargetName(".a.tmp-b.tmp-1-2-3-f"), "a.tmp-b");
    for (const char* name : {"prog.ini", ".tmp-1-2-3-f", "..tmp-1-2-3-f", "x.tmp-1-2-3-f",
                             ".x.tmp-1-2-3-", ".x.tmp-1-2--f", ".x.tmp--2-3-f", ".x.tmp-1-2-3-g"})
        EXPECT_EQ(TemporaryTargetName(name), std::nullopt) << name;
}

TEST_F(StaleTemporariesTest, SaveSweepsTheLeftoversOfKilledWritersAndNothingElse)
{
    for (const std::string& name : Leftovers)
        WriteBytes(Folder / name, "half a fi");
    for (const std::string& name : Strangers)
        WriteBytes(Folder / name, "keep me");

    std::vector<std::string> leftovers;
    for (const std::string& name : Leftovers)
        leftovers.push_back(Native(name));
    EXPECT_EQ(FindStaleTemporaries(Folder.Path()), leftovers);
    for (const std::string& name : Leftovers)
        EXPECT_TRUE(fs::exists(Folder / name)) << "looking removes nothing: " << name;

    SaveNewQuestion(Folder.Path(), lvEasy, Text, nullptr);

    for (const std::string& name : Leftovers)
        EXPECT_FALSE(fs::exists(Folder / name)) << name;
    for (const std::string& name : Strangers)
        EXPECT_EQ(ReadBytes(Folder / name), "keep me") << name;
    EXPECT_EQ(ReadBytes(Folder / "Nuz/nuz0.tx"), Text);
    EXPECT_TRUE(FindStaleTemporaries(Folder.Path()).empty());
}

// A writer holds its temporary from creation to rename (locked on Linux, open without sharing its
// deletion on Windows), in this process or another, on this machine or another: its file is
// neither reported nor removed.
TEST_F(StaleTemporariesTest, RunningWritersTemporaryIsLeftAlone)
{
    const std::string live = Folder / "Ser/.ser5.tx.tmp-77-1-0-abc";
    WriteBytes(live, "being written");
    TWriterHold writer(live);
    ASSERT_TRUE(writer.Held());

    EXPECT_EQ(InspectTemporary(live, false), tsLive);
    EXPECT_TRUE(FindStaleTemporaries(Folder.Path()).empty());
    SaveNewQuestion(Folder.Path(), lvMedium, Text, nullptr);
    EXPECT_EQ(ReadBytes(live), "being written");

    writer.Release();  // the writer died without renaming it
    EXPECT_EQ(FindStaleTemporaries(Folder.Path()), std::vector<std::string>{Native("Ser/.ser5.tx.tmp-77-1-0-abc")});
    SaveNewQuestion(Folder.Path(), lvMedium, Text, nullptr);
    EXPECT_FALSE(fs::exists(live));
}

TEST_F(StaleTemporariesTest, OnlyRegularFilesAreSwept)
{
    fs::create_directory(Folder / ".prog.ini.tmp-1-1-0-a");
    EXPECT_EQ(RemoveStaleTemporaries(Folder.Path()), 0u);
    EXPECT_TRUE(fs::is_directory(Folder / ".prog.ini.tmp-1-1-0-a"));
}

TEST_F(StaleTemporariesTest, ALinkIsNotSwept)
{
    SKIP_WITHOUT(sfSymlinks);
    WriteBytes(Folder / "elsewhere", "keep me");
    fs::create_symlink(Folder / "elsewhere", Folder / "Vus/.vus1.tx.tmp-1-1-0-a");

    EXPECT_EQ(RemoveStaleTemporaries(Folder.Path()), 0u);
    EXPECT_TRUE(fs::is_symlink(Folder / "Vus/.vus1.tx.tmp-1-1-0-a"));
    EXPECT_EQ(ReadBytes(Folder / "elsewhere"), "keep me");
}

// Every save goes through a temporary of its own; none is left once the saves are done.
TEST_F(StaleTemporariesTest, FinishedWritesLeaveNoTemporary)
{
    for (int i = 0; i < 3; ++i)
        SaveNewQuestion(Folder.Path(), lvHard, Text, nullptr);
    TProgIni(Folder / "prog.ini").WriteText("PASSWORD", "Kod", "x");
    EXPECT_EQ(FolderEntries(Folder.Path()),
              (std::set<std::string>{"Dost", "Nuz", "Ser", "Vus", "prog.ini", "prog.ini.lock"}));
    EXPECT_EQ(FolderEntries(Folder / "Vus"), (std::set<std::string>{"vus0.tx", "vus1.tx", "vus2.tx"}));
}

namespace {

// A writer that saves a large question file over and over: the file's name.
const TChildRole EndlessWriter("writes-endlessly", [](const std::vector<std::string>& arguments) {
    const std::string big(8 << 20, 'x');  // long enough a write to be caught in the middle
    for (;;)
        ReplaceFileContents(arguments.at(0), big);
    return 0;
});

}  // namespace

// A real writer in another process, stopped in the middle of writing a question file: its
// temporary is live and stays. Killed there, it leaves the temporary stale, and the next save
// removes it.
TEST_F(StaleTemporariesTest, WriterStoppedMidWriteKeepsItsTemporaryUntilItIsKilled)
{
    TChildProcess writer("writes-endlessly", {Folder / "Nuz/nuz0.tx"});
    ASSERT_TRUE(writer.Started());

    std::string temporary;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : FolderEntries(Folder / "Nuz"))
            if (TemporaryTargetName(name))
                temporary = Folder / ("Nuz/" + name);
        if (temporary.empty())
            continue;
        writer.Stop();
        // Renamed just before the stop, or (on Windows, where the writer lets go of its temporary
        // just before the rename) stopped on the way to the rename: try again.
        if (!fs::exists(temporary) || InspectTemporary(temporary, false) != tsLive) {
            temporary.clear();
            writer.Resume();
        }
    }
    ASSERT_FALSE(temporary.empty()) << "the writer was never caught in the middle of a write";

    EXPECT_EQ(InspectTemporary(temporary, false), tsLive);
    SaveNewQuestion(Folder.Path(), lvMedium, Text, nullptr);
    EXPECT_TRUE(fs::exists(temporary)) << "a live writer's temporary was removed";

    writer.Kill();
    EXPECT_EQ(InspectTemporary(temporary, false), tsStale);
    SaveNewQuestion(Folder.Path(), lvMedium, Text, nullptr);
    EXPECT_FALSE(fs::exists(temporary));
}
