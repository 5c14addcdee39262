// The rights of folders on Windows as the installer's helper makes and reads them: a folder made
// with its security descriptor in the same call, read back through a handle on the folder itself.
// Wine 8 makes the folder but keeps no descriptor given to CreateDirectoryW (it shows one made from
// the Linux mode, owned by the account that runs it) and enforces none: there the descriptor read
// back is skipped, and AccessOf's refusals are tested through the doctor's fake system instead.
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "core/platform/Rights.h"

TEST(PlatformRightsWindows, AFolderMadeClosedInOneCall)
{
    const TScratchFolder folder;
    const std::string made = folder / "Rotanik";
    ASSERT_FALSE(MakeFolderWithRights(made, "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)"));
    // A name that is taken is never made again.
    EXPECT_EQ(MakeFolderWithRights(made, "O:BAD:P(A;OICI;FA;;;SY)").Kind, ekExists);
    EXPECT_NE(MakeFolderWithRights(folder / "x", "not a descriptor").Kind, ekNone);

    // Owned by Administrators, or, where the descriptor was not kept, by this account.
    bool administrative = false;
    EXPECT_FALSE(OwnedByAdministrators(made, administrative));
    EXPECT_TRUE(administrative);
    std::string sid;
    EXPECT_FALSE(SidOfAccount("Administrators", sid));
    EXPECT_EQ(sid, "S-1-5-32-544");
    EXPECT_EQ(SidOfAccount("RotanikNoSuchGroup7", sid).Kind, ekNotFound);
    EXPECT_EQ(InstalledRules.TeachersRemoveBankFolders, false);

    TFolderRights rights;
    ASSERT_FALSE(ReadFolderRights(made, rights));
    if (rights.OwnerSid != "S-1-5-32-544" && !rights.Protected)
        GTEST_SKIP() << "this system kept no descriptor given to CreateDirectoryW (Wine): owner " << rights.OwnerSid;
    EXPECT_EQ(rights.OwnerSid, "S-1-5-32-544");
    EXPECT_TRUE(rights.Protected);
    ASSERT_EQ(rights.Entries.size(), 3u);
    EXPECT_EQ(rights.Entries[2].Sid, "S-1-5-32-545");
    EXPECT_TRUE(rights.Entries[2].Reads);
    EXPECT_FALSE(rights.Entries[2].Adds || rights.Entries[2].Removes || rights.Entries[2].Governs);
    EXPECT_TRUE(rights.Entries[0].Adds && rights.Entries[0].Removes && rights.Entries[0].Governs);
}
