// Whose the journal's files are, on Linux: a file that belongs to another account than the login
// of its rows was made by that account, so its rows are foreign. Where the owner says nothing (the
// folder owner's copy, root's, an account without a name), rows are not judged by it.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "core/platform/Files.h"
#include "results/ResultsData.h"

using namespace results;
using namespace resultstest;

namespace {

constexpr unsigned NoName = 64991;    // a user without an entry in the user database
constexpr unsigned Numbered = 64992;  // another, whose login the program writes as its number

TTestRows TestOf(const std::string& computer, const std::string& login, const std::string& time)
{
    TTestRows test;
    test.Computer = computer;
    test.Login = login;
    test.Time = time;
    return test;
}

void Give(const TJournalFolder& folder, const TTestRows& test, unsigned user)
{
    GiveTo(folder(test.JournalFile()), user, user);
    GiveTo(folder(test.AnswersFile()), user, user);
}

const TFileCheck& CheckOf(const TResults& results, const std::string& file)
{
    for (const TFileCheck& check : results.Files)
        if (check.File == file)
            return check;
    throw std::runtime_error("no file " + file);
}

}  // namespace

TEST(ResultsOwners, TheLayerNamesAFilesOwner)
{
    SKIP_WITHOUT(sfOtherUsers);
    const std::optional<std::string> first = UserNameOf(1);
    if (!first)
        GTEST_SKIP() << "this computer has no user 1 in its user database";
    TTempFolder folder;
    const std::string file = folder / "x";
    WriteBytes(file, "x");
    struct TCase {
        unsigned User;
        TOwnerKind Kind;
        std::string Name;
    };
    const TCase cases[] = {{1, onUser, *first}, {0, onAdministrative, *UserNameOf(0)}, {NoName, onUnnamed, ""}};
    for (const TCase& c : cases) {
        GiveTo(file, c.User, c.User);
        TFileOwner owner;
        ASSERT_FALSE(FileOwnerOf(file, owner));
        EXPECT_EQ(owner.Kind, c.Kind) << c.User;
        EXPECT_EQ(owner.Name, c.Name);
        EXPECT_EQ(owner.Id, std::to_string(c.User));
    }
    TFileOwner owner;
    EXPECT_EQ(FileOwnerOf(folder / "missing", owner).Kind, ekNotFound);
}

TEST(ResultsOwners, RowsInAFileOfAnotherAccountAreForeign)
{
    SKIP_WITHOUT(sfOtherUsers);
    const std::optional<std::string> first = UserNameOf(1);
    if (!first)
        GTEST_SKIP() << "this computer has no user 1 in its user database";
    TJournalFolder folder;  // the Results folder is this user's own, as the teacher's who switched it on
    const TTestRows olena = TestOf("pc07", "olena", "2026-12-16T09:00:00+02:00");
    const TTestRows owner = TestOf("pc08", *first, "2026-12-16T09:10:00+02:00");
    const TTestRows teacher = TestOf("pc09", "teacher", "2026-12-16T09:20:00+02:00");
    const TTestRows ghost = TestOf("pc10", "ghost", "2026-12-16T09:30:00+02:00");
    const TTestRows numbered = TestOf("pc11", std::to_string(Numbered), "2026-12-16T09:40:00+02:00");
    folder.Write({olena, owner, teacher, ghost, numbered});
    Give(folder, olena, 1);  // olena's files, made by another student's account
    Give(folder, owner, 1);
    Give(folder, ghost, NoName);
    Give(folder, numbered, Numbered);

    const TResults results = LoadResults(folder.Results());
    std::string apart;
    for (const TApartRow& row : results.Apart)
        apart += row.Where() + " " + row.Detail + "\n";
    ASSERT_EQ(results.Tests.size(), 4u) << apart;
    for (const TTest& test : results.Tests)
        EXPECT_NE(test.Journal.Record.Login, "olena");
    ASSERT_EQ(results.Apart.size(), 2u);
    for (const TApartRow& row : results.Apart) {
        EXPECT_EQ(row.Reason, arForeignOwner);
        EXPECT_EQ(row.Detail, "файл належить користувачеві «" + *first + "», а рядок записано від імені «olena»");
    }
    EXPECT_EQ(results.Apart[0].Where(), "pc07_olena.answers.csv:2–21");
    EXPECT_EQ(results.Apart[1].Where(), "pc07_olena.csv:2");
    EXPECT_TRUE(results.Apart[1].Record);
    EXPECT_EQ(results.ForgedLines(), 21);

    EXPECT_EQ(CheckOf(results, "pc07_olena.csv").Owner, ocMismatched);
    EXPECT_EQ(CheckOf(results, "pc08_" + *first + ".csv").Owner, ocMatched);
    EXPECT_EQ(CheckOf(results, "pc09_teacher.csv").Owner, ocNoWriter);
    EXPECT_EQ(CheckOf(results, "pc10_ghost.csv").Owner, ocUnnamed);
    EXPECT_EQ(CheckOf(results, "pc11_" + std::to_string(Numbered) + ".csv").Owner, ocMatched);
    EXPECT_EQ(results.OwnersChecked(), 6);
    EXPECT_EQ(results.OwnersUnknown(), 2);

    // A copy of the folder that belongs to the account that owns the files: the owner tells nothing.
    GiveTo(folder.Results(), 1, 1);
    const TResults copy = LoadResults(folder.Results());
    EXPECT_EQ(copy.Tests.size(), 5u);
    EXPECT_EQ(CheckOf(copy, "pc07_olena.csv").Owner, ocNoWriter);
    EXPECT_TRUE(copy.Apart.empty());
}
