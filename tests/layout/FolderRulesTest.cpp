// What the installer's helper decides without the system: whether a folder's own rights are closed,
// the file lists of two versions, and the log's UTF-16.
#include <gtest/gtest.h>

#include "layout/FolderRules.h"

using namespace layout;

namespace {

// The SID passed as the teachers' group. Entries 3 and 4 of DataFolder grant rights to it.
const std::string Teachers = "S-1-5-21-1-2-3-1009";

// Every entry built here grants Reads. Allows keeps its default; only the denial case sets it.
TRightsEntry Entry(const std::string& sid, bool adds, bool removes = false, bool governs = false,
                   bool inheritOnly = false)
{
    TRightsEntry entry;
    entry.Sid = sid;
    entry.Reads = true;
    entry.Adds = adds;
    entry.Removes = removes;
    entry.Governs = governs;
    entry.InheritOnly = inheritOnly;
    return entry;
}

// The data folder as the installer leaves it.
TFolderRights DataFolder()
{
    TFolderRights rights;
    rights.OwnerSid = AdministratorsSid;
    rights.Protected = true;
    // The cases below depend on this order. Index 2 is the read-only entry that "users add to it"
    // widens. Index 4 is the teachers' entry on the folder itself. Indices 3 and 4 are both
    // teachers' entries, which the last case erases together.
    rights.Entries = {Entry(SystemSid, true, true, true), Entry(AdministratorsSid, true, true, true),
                      Entry("S-1-5-32-545", false), Entry(Teachers, true, true, false, true), Entry(Teachers, true),
                      Entry("S-1-3-4", false, false, false, true)};
    return rights;
}

}  // namespace

TEST(FolderRules, AClosedFolderAndEachWayToOpenIt)
{
    EXPECT_EQ(OpenFolderProblem(DataFolder(), Teachers), std::nullopt);
    TFolderRights program = DataFolder();
    // Only the SYSTEM, Administrators and read-only entries are kept. Passed no teachers' SID,
    // this cut folder is still expected to raise no problem.
    program.Entries.resize(3);
    EXPECT_EQ(OpenFolderProblem(program, ""), std::nullopt);

    struct TCase {
        const char* What;
        void (*Change)(TFolderRights&);
        const char* Says;
    };
    // Each case makes one change to a fresh DataFolder. A null Says means the folder must still
    // count as closed. Otherwise the problem text must contain Says.
    const TCase cases[] = {
        {"a student's folder", [](TFolderRights& r) { r.OwnerSid = "S-1-5-21-1-2-3-1100"; }, "власник папки"},
        {"SYSTEM owns it too", [](TFolderRights& r) { r.OwnerSid = SystemSid; }, nullptr},
        {"rights inherited", [](TFolderRights& r) { r.Protected = false; }, "успадковує"},
        {"teachers remove it", [](TFolderRights& r) { r.Entries[4].Removes = true; }, "може видалити"},
        {"teachers change its rights", [](TFolderRights& r) { r.Entries[4].Governs = true; }, "може видалити"},
        {"users add to it", [](TFolderRights& r) { r.Entries[2].Adds = true; }, "може додавати"},
        {"everybody changes it",
         [](TFolderRights& r) { r.Entries.push_back(Entry("S-1-1-0", true, true, true)); }, "S-1-1-0"},
        {"a denial is no grant", [](TFolderRights& r) {
             r.Entries.push_back(Entry("S-1-1-0", true, true, true));
             r.Entries.back().Allows = false;
         }, nullptr},
        {"what it holds may be changed", [](TFolderRights& r) {
             // Full rights that are inherit-only reach only what the folder holds, so the folder
             // itself is expected to stay closed.
             r.Entries.push_back(Entry("S-1-3-0", true, true, true, true));
         }, nullptr},
        {"the grant to teachers did not take", [](TFolderRights& r) { r.Entries.erase(r.Entries.begin() + 3, r.Entries.begin() + 5); },
         "учителям"},
    };
    for (const TCase& c : cases) {
        // A fresh copy for each case keeps one case's change out of the next.
        TFolderRights rights = DataFolder();
        c.Change(rights);
        const std::optional<std::string> problem = OpenFolderProblem(rights, Teachers);
        if (c.Says == nullptr) {
            EXPECT_EQ(problem, std::nullopt) << c.What;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the optional.
            ASSERT_TRUE(problem.has_value()) << c.What;
            EXPECT_NE(problem->find(c.Says), std::string::npos) << c.What << ": " << *problem;
        }
    }
}

TEST(FolderRules, FileListsOfTwoVersions)
{
    const std::string older =
        "\xEF\xBB\xBFrotanik.exe\r\nQt6Core.dll\r\nplatforms\\qwindows.dll\r\nold-codec.dll\r\n"
        "..\\..\\Windows\\win.ini\r\nC:\\boot.ini\r\n\\abs.dll\r\nimageformats\\..\\x.dll\r\n\r\nstyles\\old.dll";
    // The bytes before the first name do not reach it, and the last line is read without a
    // trailing CR LF. Names climbing out with "..", names holding ".." further in, names with a
    // drive, names with a leading backslash, and empty lines are all dropped.
    EXPECT_EQ(ReadFileList(older), (std::vector<std::string>{"rotanik.exe", "Qt6Core.dll", "platforms\\qwindows.dll",
                                                            "old-codec.dll", "styles\\old.dll"}));
    const std::vector<std::string> newer = {"ROTANIK.EXE", "Qt6Core.dll", "platforms\\qwindows.dll", "new.dll"};
    // "ROTANIK.EXE" matches "rotanik.exe", so the comparison ignores letter case. The result keeps
    // the older list's order.
    EXPECT_EQ(NoLongerShipped(ReadFileList(older), newer), (std::vector<std::string>{"old-codec.dll", "styles\\old.dll"}));
    EXPECT_TRUE(NoLongerShipped({}, newer).empty());
}

TEST(FolderRules, LogLinesInUtf16)
{
    // The second argument decides whether the two-byte mark leads. Each line ends with CR and LF,
    // two bytes each.
    EXPECT_EQ(LogBytes("Є", true), std::string("\xFF\xFE\x04\x04\r\0\n\0", 8));
    EXPECT_EQ(LogBytes("a", false), std::string("a\0\r\0\n\0", 6));
    // Outside the basic plane, and a broken byte.
    EXPECT_EQ(LogBytes("\xF0\x9F\x93\x9A\xFF", false), std::string("\x3D\xD8\xDA\xDC\xFD\xFF\r\0\n\0", 10));
}
