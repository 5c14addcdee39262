// The editor password against prog.ini: a legacy Kod gives way to the hashed form on the first
// successful check, and only then.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileFixture.h"
#include "core/Errors.h"
#include "core/EditorPassword.h"
#include "core/Password.h"
#include "core/ProgIni.h"

namespace fs = std::filesystem;

namespace {

class EditorPasswordTest : public ::testing::Test {
protected:
    // "abc" reversed with six fillers, amid entries that every write must keep.
    const std::string Before = "; kept\r\n[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=cba123456\r\n"
                               "[NUMBERS]\r\nNumber1=7\r\n";
    TTempFolder Folder;
    TProgIni Ini{Folder / "prog.ini"};

    std::string Kod() const { return Ini.ReadText("PASSWORD", "Kod").value_or("<absent>"); }
};

}  // namespace

TEST_F(EditorPasswordTest, LegacyFormIsReplacedByTheHashOnTheFirstSuccessfulCheck)
{
    WriteBytes(Folder / "prog.ini", Before);
    ASSERT_TRUE(CheckEditorPassword(Folder.Path(), "abc"));

    const std::string hashed = Kod();
    EXPECT_TRUE(hashed.starts_with(StoredPasswordMarker)) << hashed;
    EXPECT_TRUE(PasswordMatches("abc", hashed));
    std::string expected = Before;
    expected.replace(expected.find("cba123456"), 9, hashed);
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), expected);

    // From now on the hash is checked, and a right password rewrites nothing more.
    EXPECT_FALSE(CheckEditorPassword(Folder.Path(), "abd"));
    EXPECT_TRUE(CheckEditorPassword(Folder.Path(), "abc"));
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), expected);
    EXPECT_TRUE(FolderEntries(Folder.Path()) == (std::set<std::string>{"prog.ini", "prog.ini.lock"}));
}

TEST_F(EditorPasswordTest, OnlyASuccessfulCheckRewrites)
{
    const std::string files[] = {
        Before,
        "[ENTER]\r\nEnt=Yes\r\n",                        // no Kod: nothing matches
        "[PASSWORD]\r\nKod=" + MakeStoredPassword("abc") + "\r\n",
    };
    for (const std::string& file : files) {
        WriteBytes(Folder / "prog.ini", file);
        for (const char* typed : {"", "ABC", "abc ", "cba123456"})
            EXPECT_FALSE(CheckEditorPassword(Folder.Path(), typed)) << typed << " / " << file;
        EXPECT_EQ(ReadBytes(Folder / "prog.ini"), file);
    }
}

// A folder that takes no write: the teacher still gets in, and the legacy form stays for a later
// check to replace.
TEST_F(EditorPasswordTest, FailedRewriteStillLetsTheRightPasswordIn)
{
    WriteBytes(Folder / "prog.ini", Before);
    fs::create_directory(Folder / "prog.ini.lock");  // no lock: no write, also for root
    EXPECT_TRUE(CheckEditorPassword(Folder.Path(), "abc"));
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), Before);
}

// A read-only program folder whose lock file exists: the lock is had, the write is not.
TEST_F(EditorPasswordTest, ReadOnlyFolderStillLetsTheRightPasswordIn)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    WriteBytes(Folder / "prog.ini", Before);
    WriteBytes(Folder / "prog.ini.lock", "");
    MakeFolderReadOnly(Folder.Path());
    const std::optional<std::string> failure = RunUnprivileged([&] {
        if (!CheckEditorPassword(Folder.Path(), "abc"))
            throw std::runtime_error("the right password was refused");
    });
    MakeFolderWritable(Folder.Path());
    if (!failure)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(ReadBytes(Folder / "prog.ini"), Before);
}
