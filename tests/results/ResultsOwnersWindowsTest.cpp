// Whose the journal's files are, on Windows: the owner in a file's security descriptor, named by the
// account database. Wine makes every file the Linux user's who runs it and shows an owner of its own
// choosing, so there owners are not compared, and forged rows are still found by their names.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/WindowsApi.h"
#include "results/ResultsData.h"

using namespace results;
using namespace resultstest;

TEST(ResultsOwners, TheOwnerInTheSecurityDescriptorIsNamed)
{
    TTempFolder folder;
    const std::string file = folder / "x";
    WriteBytes(file, "x");
    TFileOwner owner;
    ASSERT_FALSE(OwnerAccountOf(WideFromUtf8(file), owner));
    EXPECT_TRUE(owner.Id.starts_with("S-1-")) << owner.Id;
    EXPECT_NE(owner.Kind, onNotKept);
    EXPECT_TRUE(OwnerAccountOf(WideFromUtf8(folder / "missing"), owner));

    ASSERT_FALSE(FileOwnerOf(file, owner));
    if (owner.Kind == onNotKept)
        return;  // Wine
    // On Windows itself: the account that made it, or the administrators where an elevated one did.
    EXPECT_TRUE((owner.Kind == onUser && FoldCase(owner.Name) == FoldCase(CurrentLoginName())) ||
                owner.Kind == onAdministrative)
        << owner.Name;
}

TEST(ResultsOwners, ForgedRowsAreFoundByTheirNamesWhereOwnersTellNothing)
{
    TJournalFolder folder;
    TTestRows olena;
    TTestRows taras = olena;
    taras.Login = "taras";
    taras.Time = "2026-12-16T10:00:00+02:00";
    folder.Write({olena});
    folder.AddJournal(olena.JournalFile(), {taras.JournalLine()});
    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), 1u);
    ASSERT_EQ(results.Apart.size(), 1u);
    EXPECT_EQ(results.Apart[0].Reason, arForeignName);
    EXPECT_EQ(results.Apart[0].Where(), "pc07_olena.csv:3");
    TFileOwner owner;
    ASSERT_FALSE(FileOwnerOf(folder(olena.JournalFile()), owner));
    if (owner.Kind == onNotKept) {
        for (const TFileCheck& file : results.Files)
            EXPECT_EQ(file.Owner, ocNotKept) << file.File;
    }
}
