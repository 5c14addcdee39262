// The journal's question for the student's name: the setting in prog.ini, what the name and class
// may be, and the settings lock, which waits a bounded time and then says who holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "FileFixture.h"
#include "core/Errors.h"
#include "core/FileHolders.h"
#include "core/JournalRecord.h"
#include "core/JournalSettings.h"
#include "core/SettingsLock.h"
#include "core/StudentName.h"
#include "core/platform/Locks.h"
#include "core/platform/Machine.h"

namespace fs = std::filesystem;

TEST(StudentInput, TrimsChecksAndSaysWhy)
{
    const std::string sixty(60, 'a');
    struct TCase {
        std::string Name;
        std::string Class;
        TStudentCheck Check;
        const char* Kept;  // the field StudentField makes of what is accepted
    } cases[] = {
        {"Петренко Олена", "7-Б", scValid, "Петренко Олена, 7-Б"},
        {"  \tПетренко Олена\u00A0 ", " 7-Б\u3000", scValid, "Петренко Олена, 7-Б"},
        {"Шевчук, Ігор", "10", scValid, "Шевчук, Ігор, 10"},  // the name may hold a comma
        {sixty, "7", scValid, nullptr},
        {"", "7-Б", scNameEmpty, nullptr},
        {" \t ", "7-Б", scNameEmpty, nullptr},
        {sixty + "b", "7-Б", scNameTooLong, nullptr},
        {"Петренко\tОлена", "7-Б", scNameControl, nullptr},
        {"Петренко\nОлена", "7-Б", scNameControl, nullptr},
        {"Петренко \u202EанелО", "7-Б", scNameControl, nullptr},  // writing direction turned
        {"Петренко \xFF", "7-Б", scNameControl, nullptr},          // no valid UTF-8
        {"Петренко Олена", "", scClassEmpty, nullptr},
        {"Петренко Олена", std::string(61, '7'), scClassTooLong, nullptr},
        {"Петренко Олена", "7\x1b", scClassControl, nullptr},
        {"Петренко Олена", "7, Б", scClassComma, nullptr},
        {"Петренко Олена", "7,Б", scClassComma, nullptr},
    };
    for (const TCase& c : cases) {
        const TStudentInput input = CheckStudentInput(c.Name, c.Class);
        EXPECT_EQ(input.Check, c.Check) << c.Name << " / " << c.Class;
        EXPECT_EQ(StudentCheckMessage(input.Check).empty(), c.Check == scValid);
        if (c.Kept) {
            EXPECT_EQ(StudentField(input.Name, input.Class), c.Kept);
        }
        if (c.Check == scValid) {
            // What is accepted reads back from the journal as it was given.
            const auto student = SplitStudentField(StudentField(input.Name, input.Class));
            ASSERT_TRUE(student);
            EXPECT_EQ(student->Name, input.Name);
            EXPECT_EQ(student->Class, input.Class);
        }
    }
    // Sixty Cyrillic letters are sixty characters, not 120 bytes.
    std::string cyrillic;
    for (int i = 0; i < 60; ++i)
        cyrillic += "ї";
    EXPECT_EQ(CheckStudentInput(cyrillic, "5").Check, scValid);
    EXPECT_EQ(StudentCheckMessage(scClassComma), "Клас не може містити коми. Напишіть його, наприклад, так: «7-Б».");
}

namespace {

class AskNameSetting : public ::testing::Test {
protected:
    TTempFolder Folder;
};

}  // namespace

TEST_F(AskNameSetting, IsOffUnlessANumberOtherThanZeroSaysOn)
{
    EXPECT_FALSE(ReadAskName(Folder.Path()));
    EXPECT_TRUE(FolderEntries(Folder.Path()).empty()) << "reading creates nothing";
    struct TCase {
        const char* Ini;
        bool On;
    } cases[] = {
        {"[Journal]\r\nAskName=1\r\n", true},
        {"[journal]\r\naskname=1\r\n", true},  // names in any letters, as every entry of prog.ini
        {"[Journal]\r\nAskName=0\r\n", false},
        {"[Journal]\r\nAskName=\r\n", false},
        {"[Journal]\r\nAskName=yes\r\n", false},
        {"[Journal]\r\nAskName= 1\r\n", true},  // the settings' number rule skips leading blanks
        {"[Other]\r\nAskName=1\r\n", false},
    };
    for (const TCase& c : cases) {
        WriteBytes(Folder / "prog.ini", c.Ini);
        EXPECT_EQ(ReadAskName(Folder.Path()), c.On) << c.Ini;
    }
}

TEST_F(AskNameSetting, IsWrittenUnderTheLockKeepingEveryOtherLine)
{
    const std::string before = "; notes\r\n[NUMBERS]\r\nNumber1=7\r\n[ENTER]\r\nEnt=Yes\r\n";
    WriteBytes(Folder / "prog.ini", before);
    WriteAskName(Folder.Path(), true);
    EXPECT_TRUE(ReadAskName(Folder.Path()));
    const std::string on = ReadBytes(Folder / "prog.ini");
    EXPECT_TRUE(on.starts_with(before)) << on;
    EXPECT_NE(on.find("[Journal]\r\nAskName=1\r\n"), std::string::npos) << on;
    WriteAskName(Folder.Path(), false);
    EXPECT_FALSE(ReadAskName(Folder.Path()));
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), before + "[Journal]\r\nAskName=0\r\n");
    EXPECT_TRUE(LockIsFree(Folder / "prog.ini.lock"));
}

// A student may not change what only teachers may: the usual refusal of a settings write.
TEST_F(AskNameSetting, AUserWhoMayNotWriteTheFolderGetsTheUsualRefusal)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    const std::string before = "[Journal]\r\nAskName=1\r\n";
    WriteBytes(Folder / "prog.ini", before);
    WriteBytes(Folder / "prog.ini.lock", "");
    MakeFolderReadOnly(Folder.Path());
    const std::optional<std::string> failure = RunUnprivileged([&] { WriteAskName(Folder.Path(), false); });
    MakeFolderWritable(Folder.Path());
    if (!failure)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*failure, "Unable to write to " + Folder / "prog.ini");
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), before);
}

// Somebody holds prog.ini.lock for good (on Linux its lock, on Windows the file open without
// sharing): a save waits a bounded time, then says who holds it, where the system can tell, and
// truthfully that it cannot where it cannot.
TEST_F(AskNameSetting, ALockHeldTooLongIsNamedNotWaitedForEver)
{
    const std::string lock = Folder / "prog.ini.lock";
    TChildProcess holder("holds-file-exclusively", {lock});
    ASSERT_TRUE(holder.Started());
    for (int i = 0; i < 1000 && !fs::exists(PathFromUtf8(lock + ".held")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(PathFromUtf8(lock + ".held")));

    const std::vector<TFileHolder> holders = FileHolders(lock);
    std::string message;
    try {
        TSettingsLock held(lock, Folder / "prog.ini", std::chrono::milliseconds(300));
        ADD_FAILURE() << "the lock was had while another held it";
    } catch (const ESettingsBusy& busy) {
        message = busy.what();
    }
    EXPECT_NE(message.find("файл блокування «" + lock + "» довше ніж 300 мс утримує"), std::string::npos) << message;
    if (holders.empty()) {
        // Wine names nobody: the message says so rather than guess.
        EXPECT_NE(message.find("яка саме, система не повідомляє"), std::string::npos) << message;
    } else {
        // Linux names the holding process and its user from the kernel's list of locks.
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_GT(holders[0].Process, 0u);
        EXPECT_FALSE(holders[0].Program.empty());
        EXPECT_EQ(holders[0].User, CurrentLoginName());
        EXPECT_NE(message.find(DescribeHolders(holders)), std::string::npos) << message;
    }
    // The program's own save, with its own wait, refuses the same way and writes nothing.
    EXPECT_THROW(WriteAskName(Folder.Path(), true), ESettingsBusy);
    EXPECT_FALSE(fs::exists(PathFromUtf8(Folder / "prog.ini")));

    WriteBytes(lock + ".release", "");
    EXPECT_EQ(holder.Wait(), 0);
    WriteAskName(Folder.Path(), true);
    EXPECT_TRUE(ReadAskName(Folder.Path()));
}

TEST(FileHolderText, NamesWhatIsKnownAndKeepsControlCharactersOut)
{
    EXPECT_EQ(DescribeHolders({}), "");
    EXPECT_EQ(DescribeHolders({{4242, "rotanik", "petro"}}), "процес «rotanik» (№ 4242) користувача «petro»");
    EXPECT_EQ(DescribeHolders({{7, "", ""}, {8, "EXCEL.EXE", ""}}), "процес (№ 7), процес «EXCEL.EXE» (№ 8)");
    EXPECT_EQ(DescribeHolders({{9, "a\x1b[2Jb", "u\nv"}}), "процес «a?[2Jb» (№ 9) користувача «u?v»");
    EXPECT_EQ(WaitedText(std::chrono::seconds(5)), "5 с");
    EXPECT_EQ(WaitedText(std::chrono::milliseconds(1500)), "1,5 с");
    EXPECT_EQ(WaitedText(std::chrono::milliseconds(300)), "300 мс");
}

// Nobody holding the file: nobody is named, this process included.
TEST(FileHolderText, AFileNobodyElseHoldsHasNoHolders)
{
    TTempFolder folder;
    WriteBytes(folder / "free", "");
    EXPECT_TRUE(FileHolders(folder / "free").empty());
    TFileLock own;
    ASSERT_EQ(own.Acquire(folder / "free", std::chrono::seconds(1)).Outcome, loHad);
    EXPECT_TRUE(FileHolders(folder / "free").empty());
    EXPECT_TRUE(FileHolders(folder / "missing").empty());
}
