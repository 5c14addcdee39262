// Windows as it is beyond what a short test folder shows: paths past the old MAX_PATH limit, the
// rename of a save through the handle it was written by, temporaries hidden by their attribute, a
// file that a scanner holds for seconds, a file's own entries in its list of rights, and reparse
// points that are no links. Built only for Windows.
#include <gtest/gtest.h>

#include "core/platform/WindowsApi.h"

#include <aclapi.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "StepRetryClockWindows.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/QuestionStore.h"
#include "core/Questions.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Replace.h"

namespace {

const std::string Question = "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n0\r\nC\r\n0\r\n";

std::string Read(const std::string& fileName)
{
    std::string bytes;
    ReadWholeFile(fileName, bytes);
    return bytes;
}

DWORD AttributesOf(const std::string& fileName)
{
    return ::GetFileAttributesW(NativePath(fileName).c_str());
}

// Removes what the test made below folder, however deep: the fixture's own removal goes through
// std::filesystem, which MinGW gives no long paths.
void RemoveTree(const std::string& folder)
{
    std::vector<std::string> names;
    FolderNames(folder, names);
    for (const std::string& name : names) {
        const std::string path = FolderWithSeparator(folder) + name;
        if (PathKindOf(path, lkNoFollow) == pkFolder)
            RemoveTree(path);
        else
            ::DeleteFileW(NativePath(path).c_str());
    }
    ::RemoveDirectoryW(NativePath(folder).c_str());
}

// A program folder whose path is longer than MAX_PATH (in the system's own UTF-16 characters),
// with the four level folders, made through the platform layer itself.
class TDeepProgramFolder {
public:
    TDeepProgramFolder()
    {
        std::string path = FScratch.Path().substr(0, FScratch.Path().size() - 1);
        TOpenFolder open;
        bool existed = false;
        TPathKind inTheWay = pkNone;
        while (WideFromUtf8(path).size() < 300) {
            EXPECT_FALSE(open.Open(path)) << path;
            const std::string name = "Папка вчителя з довгою назвою " + std::to_string(path.size());
            EXPECT_FALSE(open.MakeFolder(name, existed, inTheWay)) << path;
            path += PathSeparator + name;
            if (FTop.empty())
                FTop = path;
        }
        EXPECT_FALSE(open.Open(path)) << path;
        for (const TLevel level : AllLevels)
            EXPECT_FALSE(open.MakeFolder(LevelInfo(level).Folder, existed, inTheWay));
        FPath = path + PathSeparator;
    }
    ~TDeepProgramFolder() { RemoveTree(FTop); }

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + name; }

private:
    TScratchFolder FScratch{"довгі шляхи"};
    std::string FTop;  // the first folder made in the scratch folder
    std::string FPath;
};

}  // namespace

// One place builds the names that the system is given: short ones as they are, with '\' for '/';
// long ones full, clean and in the "\\?\" form, a share's as "\\?\UNC\".
TEST(NativeFilesWindows, NativePathGivesLongPathsTheirLongForm)
{
    const std::string longPart(270, 'x');
    const struct {
        std::string Path;
        std::wstring Native;
    } cases[] = {
        {"C:\\Тести\\Nuz\\nuz0.tx", L"C:\\Тести\\Nuz\\nuz0.tx"},
        {"C:/Тести/Nuz/nuz0.tx", L"C:\\Тести\\Nuz\\nuz0.tx"},
        {"\\\\school\\tests\\Nuz\\nuz0.tx", L"\\\\school\\tests\\Nuz\\nuz0.tx"},
        {"nuz0.tx", L"nuz0.tx"},
        {"\\\\?\\C:\\Тести\\nuz0.tx", L"\\\\?\\C:\\Тести\\nuz0.tx"},
        {"\\\\.\\NUL", L"\\\\.\\NUL"},
        {"C:\\Тести\\" + longPart + "\\nuz0.tx", L"\\\\?\\C:\\Тести\\" + WideFromUtf8(longPart) + L"\\nuz0.tx"},
        // The long form takes a name as it stands: "." and ".." and '/' are resolved first.
        {"C:/Тести/./Інше/../" + longPart + "/nuz0.tx", L"\\\\?\\C:\\Тести\\" + WideFromUtf8(longPart) + L"\\nuz0.tx"},
        {"\\\\school\\tests\\" + longPart + "\\nuz0.tx",
         L"\\\\?\\UNC\\school\\tests\\" + WideFromUtf8(longPart) + L"\\nuz0.tx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativePath(c.Path), c.Native) << c.Path;
    // From 248 characters on, where a folder made by name would leave no room for a short name in it.
    EXPECT_TRUE(NativePath("C:\\" + std::string(244, 'a')).starts_with(L"C:\\"));
    EXPECT_TRUE(NativePath("C:\\" + std::string(245, 'a')).starts_with(L"\\\\?\\C:\\"));
}

// The editor's save, its counter, the test's read, the listing and the journal's append in a
// program folder whose path passes 260 characters.
TEST(NativeFilesWindows, SavesAndReadsInAFolderDeeperThanMaxPath)
{
    const TDeepProgramFolder folder;
    ASSERT_GT(WideFromUtf8(folder.Path()).size(), 300u);

    const TSaveResult saved = SaveNewQuestion(folder.Path(), lvEasy, Question, nullptr);
    ASSERT_EQ(saved.Status, ssSaved);
    EXPECT_EQ(saved.FileName, folder / "Nuz\\nuz0.tx");
    EXPECT_EQ(Read(saved.FileName), Question);
    EXPECT_EQ(ReadQuestionFile(saved.FileName).Answers[0], "A");
    EXPECT_EQ(PathKindOf(saved.FileName, lkNoFollow), pkFile);
    std::uint64_t size = 0;
    EXPECT_FALSE(FileSizeOf(saved.FileName, size));
    EXPECT_EQ(size, Question.size());

    ASSERT_EQ(ReplaceFileContents(saved.FileName, "new").Stage, rsReplaced);
    EXPECT_EQ(Read(saved.FileName), "new");
    std::vector<std::string> names;
    ASSERT_FALSE(FolderNames(folder / "Nuz", names));
    EXPECT_EQ(names, std::vector<std::string>{"nuz0.tx"}) << "no temporary is left";

    const TAppendResult appended = AppendToFile(folder / "Nuz", "journal.csv", std::chrono::milliseconds(100),
                                                [](const TAppendTarget&) { return std::string("a;b\r\n"); });
    EXPECT_EQ(appended.Outcome, aoAppended) << SystemReason(appended.Error);
    EXPECT_EQ(Read(folder / "Nuz\\journal.csv"), "a;b\r\n");
    EXPECT_FALSE(CheckWriteAccess(folder / "Nuz"));
    EXPECT_FALSE(RemoveEmptyFolder(folder / "Ser"));
    EXPECT_EQ(PathKindOf(folder / "Ser"), pkNone);
}

// The new file goes into place through the handle it was written by: until then it is a live
// writer's that no sweep may take, and after it nothing of it is left beside its target.
TEST(NativeFilesWindows, RenameThroughTheHandleReplacesTheTarget)
{
    const TScratchFolder folder;
    const std::string target = folder / "nuz0.tx";
    ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);
    // The writer's handle goes along with the rename: the new file is still its own, shared for
    // reading only, until the writer lets it go.
    const auto openForWriting = [&] {
        const THandle writer(::CreateFileW(NativePath(target).c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return writer.Valid() ? static_cast<DWORD>(ERROR_SUCCESS) : ::GetLastError();
    };
    const std::string name = folder / ".nuz0.tx.tmp-1-1-0-abc";
    {
        TTemporaryFile temporary;
        ASSERT_FALSE(temporary.Create(name, TFileTraits()));
        ASSERT_FALSE(temporary.Write("new"));
        ASSERT_FALSE(temporary.Finish());
        EXPECT_EQ(InspectTemporary(name, true), tsLive) << "written and flushed, it is still held";
        ASSERT_FALSE(temporary.MoveOver(target));
        EXPECT_EQ(Read(target), "new");
        EXPECT_EQ(PathKindOf(name), pkNone);
        EXPECT_EQ(openForWriting(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(openForWriting(), static_cast<DWORD>(ERROR_SUCCESS));
    std::vector<std::string> names;
    ASSERT_FALSE(FolderNames(folder.Path(), names));
    EXPECT_EQ(names, std::vector<std::string>{"nuz0.tx"});
}

// A temporary is hidden by its attribute while it is written, whatever its name; the file it
// becomes is hidden only if the one it replaced was.
TEST(NativeFilesWindows, TemporariesAreHiddenUntilTheyAreInPlace)
{
    const TScratchFolder folder;
    const struct {
        const char* Case;
        bool TargetExists;
        bool TargetHidden;
    } cases[] = {{"new file", false, false}, {"plain file", true, false}, {"hidden file", true, true}};
    for (const auto& c : cases) {
        const std::string target = folder / (std::string(c.Case) + ".tx");
        TFileTraits traits;
        if (c.TargetExists) {
            ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);
            if (c.TargetHidden) {
                ASSERT_TRUE(::SetFileAttributesW(NativePath(target).c_str(), FILE_ATTRIBUTE_HIDDEN));
            }
            ASSERT_FALSE(ProbeReplaceTarget(target, traits));
        }
        // No leading dot: the attribute alone hides it (Wine hides dot files by their names).
        const std::string name = folder / (std::string(c.Case) + " temporary");
        TTemporaryFile temporary;
        ASSERT_FALSE(temporary.Create(name, traits));
        ASSERT_FALSE(temporary.Write("new"));
        ASSERT_FALSE(temporary.Finish());
        EXPECT_NE(AttributesOf(name) & FILE_ATTRIBUTE_HIDDEN, 0u) << c.Case;
        ASSERT_FALSE(temporary.MoveOver(target));
        EXPECT_EQ((AttributesOf(target) & FILE_ATTRIBUTE_HIDDEN) != 0, c.TargetHidden) << c.Case;
        EXPECT_EQ(Read(target), "new");
    }
}

// A scanner or a sync client holding the file a save replaces is waited out for seconds, not one,
// both where the save opens the file and where it renames over it; one that holds on for longer
// is refused with the system's reason after a bounded wait, and the old contents stay.
TEST(NativeFilesWindows, ASaveWaitsSecondsForAFileHeldByAnother)
{
    const TScratchFolder folder;
    const std::string target = folder / "nuz0.tx";
    const struct {
        const char* Case;
        DWORD Sharing;  // the holder's: none stops the save's open, no deletion stops its rename
        std::chrono::milliseconds LetGoAt;
        bool Replaced;
    } cases[] = {
        {"open, let go at 3.5 s", 0, std::chrono::milliseconds(3500), true},
        {"rename, let go at 3.5 s", FILE_SHARE_READ | FILE_SHARE_WRITE, std::chrono::milliseconds(3500), true},
        {"open, held on", 0, std::chrono::hours(1), false},
        {"rename, held on", FILE_SHARE_READ | FILE_SHARE_WRITE, std::chrono::hours(1), false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);
        THandle holder(::CreateFileW(NativePath(target).c_str(), GENERIC_READ, c.Sharing, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder.Valid()) << c.Case;
        TStepRetryClock clock;
        clock.At(c.LetGoAt, [&] { holder.Close(); });
        const TReplaceResult result = ReplaceFileContents(target, "new");
        EXPECT_EQ(result.Stage == rsReplaced, c.Replaced) << c.Case << ": " << SystemReason(result.Error);
        if (c.Replaced) {
            EXPECT_GE(clock.Passed(), std::chrono::milliseconds(3500)) << c.Case;
        } else {
            EXPECT_EQ(result.Error.Kind, ekDenied) << c.Case;
            EXPECT_GE(clock.Passed(), std::chrono::seconds(3)) << c.Case;
            EXPECT_LE(clock.Passed(), std::chrono::seconds(5)) << c.Case;
        }
        holder.Close();
        EXPECT_EQ(Read(target), c.Replaced ? "new" : "old") << c.Case;
        std::vector<std::string> names;
        ASSERT_FALSE(FolderNames(folder.Path(), names));
        EXPECT_EQ(names, std::vector<std::string>{"nuz0.tx"}) << c.Case;
    }
}

namespace {

// Everybody's well-known SID, whatever the language of the system names the group.
struct TEveryone {
    alignas(SID) BYTE Sid[SECURITY_MAX_SID_SIZE] = {};
    TEveryone()
    {
        DWORD size = sizeof Sid;
        ::CreateWellKnownSid(WinWorldSid, nullptr, Sid, &size);
    }
};

// The entries of the file's list of rights that it does not inherit, as (mask, type) pairs for
// Everybody, and whether the list is protected from inheriting.
struct TOwnEntries {
    std::vector<std::pair<ACCESS_MASK, BYTE>> Everyone;
    bool Protected = false;
    bool Read = false;
};

TOwnEntries OwnEntriesOf(const std::string& fileName)
{
    TOwnEntries own;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(NativePath(fileName).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return own;
    own.Read = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    own.Protected = (control & SE_DACL_PROTECTED) != 0;
    TEveryone everyone;
    for (DWORD index = 0; dacl != nullptr && index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(dacl, index, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if ((header->AceFlags & INHERITED_ACE) != 0 ||
            (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (::EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone.Sid))
            own.Everyone.emplace_back(allowed->Mask, header->AceType);
    }
    ::LocalFree(descriptor);
    return own;
}

// Gives the file an entry of its own for everybody, and inheritance protection when asked.
bool AddOwnEntry(const std::string& fileName, ACCESS_MODE mode, DWORD rights, bool protect)
{
    TEveryone everyone;
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = rights;
    entry.grfAccessMode = mode;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone.Sid);
    std::wstring name = NativePath(fileName);
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    PACL changed = nullptr;
    DWORD result = ::SetEntriesInAclW(1, &entry, old, &changed);
    if (result == ERROR_SUCCESS)
        result = ::SetNamedSecurityInfoW(
            name.data(), SE_FILE_OBJECT,
            DACL_SECURITY_INFORMATION | (protect ? PROTECTED_DACL_SECURITY_INFORMATION : 0), nullptr, nullptr,
            changed, nullptr);
    ::LocalFree(changed);
    ::LocalFree(descriptor);
    return result == ERROR_SUCCESS;
}

}  // namespace

// A file given rights of its own on a server folder keeps them when the editor saves it: the
// entries that it does not inherit, and its protection from inheriting where it has that. Wine
// keeps lists of rights (and enforces none of them): what is checked here is what the new file's
// list holds, not what the system then lets anybody do.
TEST(NativeFilesWindows, AReplacedFileKeepsItsOwnRights)
{
    const TScratchFolder folder;
    const struct {
        const char* Case;
        ACCESS_MODE Mode;
        DWORD Rights;
        bool Protect;
    } cases[] = {
        {"an entry of its own", GRANT_ACCESS, FILE_GENERIC_READ, false},
        {"a denial of its own", DENY_ACCESS, FILE_EXECUTE, false},
        {"protected from inheriting", GRANT_ACCESS, FILE_GENERIC_READ | FILE_GENERIC_WRITE, true},
    };
    for (const auto& c : cases) {
        const std::string target = folder / (std::string(c.Case) + ".tx");
        ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);
        ASSERT_TRUE(AddOwnEntry(target, c.Mode, c.Rights, c.Protect)) << c.Case;
        const TOwnEntries before = OwnEntriesOf(target);
        ASSERT_TRUE(before.Read) << c.Case;
        if (before.Everyone.empty())
            GTEST_SKIP() << "this system keeps no list of rights for a file (" << c.Case << ")";

        const TReplaceResult result = ReplaceFileContents(target, "new");
        ASSERT_EQ(result.Stage, rsReplaced) << c.Case;
        EXPECT_FALSE(result.RightsNotKept) << c.Case << ": " << SystemReason(result.RightsNotKept);
        EXPECT_EQ(Read(target), "new");
        const TOwnEntries after = OwnEntriesOf(target);
        EXPECT_EQ(after.Everyone, before.Everyone) << c.Case;
        EXPECT_EQ(after.Protected, before.Protected) << c.Case;
    }
}

// Only symbolic links and junctions are links, read by their tags; a cloud file, a deduplicated
// or a compressed system file is the file or folder it looks like. (Wine makes no reparse points of
// these kinds: what the system gives for them is taken from the tag alone.)
TEST(NativeFilesWindows, OnlyLinksAndMountPointsAreLinksByTheirTags)
{
    constexpr DWORD reparse = FILE_ATTRIBUTE_REPARSE_POINT;
    constexpr DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
    const struct {
        DWORD Attributes;
        DWORD Tag;
        TPathKind Kind;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, 0, pkFile},
        {folder, 0, pkFolder},
        {reparse, IO_REPARSE_TAG_SYMLINK, pkLink},
        {reparse | folder, IO_REPARSE_TAG_SYMLINK, pkLink},
        {reparse | folder, IO_REPARSE_TAG_MOUNT_POINT, pkLink},
        {reparse | FILE_ATTRIBUTE_ARCHIVE, IO_REPARSE_TAG_CLOUD_6, pkFile},
        {reparse | folder, IO_REPARSE_TAG_CLOUD, pkFolder},
        {reparse, IO_REPARSE_TAG_DEDUP, pkFile},
        {reparse, IO_REPARSE_TAG_WOF, pkFile},
        {FILE_ATTRIBUTE_ARCHIVE, IO_REPARSE_TAG_SYMLINK, pkFile},  // a tag without the attribute is none
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfTaggedFile(c.Attributes, c.Tag), c.Kind) << std::hex << c.Attributes << " " << c.Tag;
}

TEST(NativeFilesWindows, NamesFoldCase)
{
    EXPECT_TRUE(FileNamesFoldCase());
}
