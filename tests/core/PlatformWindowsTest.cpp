// What the platform interface does on Windows: a program folder whose path holds Cyrillic letters
// and blanks, a file that another program holds while it is saved, a read-only file, a writer's
// temporary file that a sweep must leave alone, and two processes saving into one level at once.
// Built only for Windows.
#include <gtest/gtest.h>

#include "core/platform/WindowsApi.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "ProcessFixture.h"
#include "ScratchFolder.h"
#include "StepRetryClockWindows.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/Questions.h"
#include "core/StaleTemporaries.h"
#include "core/platform/Files.h"
#include "core/platform/Machine.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "core/platform/Replace.h"

namespace fs = std::filesystem;

namespace {

const std::string Question = "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n0\r\nC\r\n0\r\n";

// A program folder as a teacher's desktop may hold it, with the four level folders.
class TCyrillicProgramFolder : public TScratchFolder {
public:
    TCyrillicProgramFolder() : TScratchFolder("Вчитель Робочий стіл Тести 5-А")
    {
        for (const TLevel level : AllLevels)
            fs::create_directory(PathFromUtf8(*this / LevelInfo(level).Folder));
    }
};

std::string Read(const std::string& fileName)
{
    std::string bytes;
    ReadWholeFile(fileName, bytes);
    return bytes;
}

// Another program, as an antivirus or the search indexer, holding a file open without sharing for
// a while: the file's name, the milliseconds.
const TChildRole FileHolder("holds-file-unshared", [](const std::vector<std::string>& arguments) {
    // The test's own look at the file may hold it open a moment: a refusal to share is waited out.
    HANDLE held = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 1000 && held == INVALID_HANDLE_VALUE; ++attempt) {
        held = ::CreateFileW(WideFromUtf8(arguments.at(0)).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_SHARING_VIOLATION)
            return 1;
        if (held == INVALID_HANDLE_VALUE)
            ::Sleep(1);
    }
    if (held == INVALID_HANDLE_VALUE)
        return 1;
    ::Sleep(static_cast<DWORD>(std::stoul(arguments.at(1))));
    ::CloseHandle(held);
    return 0;
});

// Starts the holder and waits until it has the file.
TChildProcess HoldWithoutSharing(const std::string& fileName, std::chrono::milliseconds time)
{
    TChildProcess holder("holds-file-unshared", {fileName, std::to_string(time.count())});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (holder.Started() && std::chrono::steady_clock::now() < deadline) {
        const HANDLE probe = ::CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION)
            break;
        if (probe != INVALID_HANDLE_VALUE)
            ::CloseHandle(probe);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return holder;
}

std::set<std::string> Temporaries(const std::string& folder)
{
    std::set<std::string> found;
    std::vector<std::string> names;
    EXPECT_FALSE(FolderNames(folder, names));
    for (const std::string& name : names)
        if (TemporaryTargetName(name))
            found.insert(name);
    return found;
}

}  // namespace

TEST(PlatformWindows, PathsAndModules)
{
    EXPECT_EQ(PathSeparator, '\\');
    EXPECT_EQ(QuestionFileName("C:\\Тести 5-А\\", lvEasy, 0), "C:\\Тести 5-А\\Nuz\\nuz0.tx");
    for (const char* absolute : {"C:\\Тести\\rotanik-clip.dll", "c:/Tests/rotanik-clip.dll", "\\\\school\\tests\\rotanik-clip.dll"})
        EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
    for (const char* relative : {"", "rotanik-clip.dll", ".\\rotanik-clip.dll", "\\Tests\\rotanik-clip.dll", "C:rotanik-clip.dll"})
        EXPECT_FALSE(IsAbsolutePath(relative)) << relative;
    EXPECT_EQ(ModuleFileSuffix, ".dll");
    EXPECT_TRUE(ExecutableFolder().ends_with("\\"));
    EXPECT_EQ(SystemErrorOfKind(ekIsFolder).Code, ERROR_ACCESS_DENIED);
}

// A device name stands in every folder and is no file, with links followed or not; the arguments
// and the users of Windows are none of Linux's.
TEST(PlatformWindows, DevicesAndWhatWindowsDoesNotHave)
{
    const TCyrillicProgramFolder folder;
    for (const TLinks links : {lkFollow, lkNoFollow}) {
        EXPECT_EQ(PathKindOf(folder / "NUL", links), pkOther);
        EXPECT_EQ(PathKindOf(folder / "Nuz", links), pkFolder);
    }
    EXPECT_EQ(CurrentUserIds(), std::nullopt);
    // No list of sound cards nor sound servers to look at: SDL's drivers find the output themselves.
    EXPECT_EQ(ListedSoundCards(), std::nullopt);
    EXPECT_EQ(SoundServerInReach(), std::nullopt);
    TUserIds owner;
    EXPECT_TRUE(OwnerOf(folder.Path(), owner));
    TOpenFolder open;
    ASSERT_FALSE(open.Open(folder.Path()));
    bool existed = false;
    TPathKind inTheWay = pkNone;
    EXPECT_FALSE(open.MakeFolder("Results", existed, inTheWay));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(open.MakeFolder("Results", existed, inTheWay));
    EXPECT_TRUE(existed);
    ASSERT_EQ(ReplaceFileContents(folder / "Файл", "x").Stage, rsReplaced);
    EXPECT_EQ(open.MakeFolder("Файл", existed, inTheWay).Kind, ekExists);
    EXPECT_EQ(inTheWay, pkFile);
    EXPECT_TRUE(open.OpenToEveryone("Results")) << "a folder's rights are its list of rights here";
}

// Every read and write of a test, the editor's save and the journal work in a folder whose path
// the ANSI code page cannot hold.
TEST(PlatformWindows, CyrillicProgramFolder)
{
    const TCyrillicProgramFolder folder;
    const TSaveResult saved = SaveNewQuestion(folder.Path(), lvEasy, Question, nullptr);
    ASSERT_EQ(saved.Status, ssSaved);
    EXPECT_EQ(saved.FileName, folder / "Nuz\\nuz0.tx");
    EXPECT_EQ(Read(saved.FileName), Question);  // binary: CR LF as written
    EXPECT_EQ(ReadQuestionFile(saved.FileName).Answers[0], "A");
    EXPECT_EQ(TProgIni(folder / "prog.ini").ReadNumber("NUMBERS", "Number1", 0), 1);
    EXPECT_TRUE(fs::exists(PathFromUtf8(folder / "Nuz\\nuz0.tx")));

    fs::create_directory(PathFromUtf8(folder / "Results"));
    TJournalRecord record;
    record.Time = IsoLocalTime(std::time(nullptr));
    record.Computer = CurrentComputerName();
    record.Login = CurrentLoginName();
    record.Grade = "0";
    ASSERT_EQ(AppendJournalRecord(folder.Path(), record).Outcome, TJournalOutcome::Written);
    const std::string journal = Read(folder / "Results\\" + JournalFileName(record.Computer, record.Login));
    EXPECT_TRUE(journal.ends_with(FormatJournalLine(record))) << journal;
    EXPECT_NE(JournalFileName(record.Computer, record.Login).find('_'), std::string::npos);
    EXPECT_TRUE(Temporaries(folder / "Nuz").empty());
}

// A file that another program holds without sharing for a moment is saved once it is let go; one
// held for longer is refused with the system's reason, and nothing is lost or left behind. The
// wait for the second is seen through on a clock of the test's own, which makes its seconds pass
// at once.
TEST(PlatformWindows, FileHeldByAnotherProgramDuringASave)
{
    const TCyrillicProgramFolder folder;
    const std::string target = folder / "Nuz\\nuz0.tx";
    ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);

    TChildProcess briefly = HoldWithoutSharing(target, std::chrono::milliseconds(300));
    ASSERT_TRUE(briefly.Started());
    EXPECT_EQ(ReplaceFileContents(target, "new").Stage, rsReplaced);
    EXPECT_EQ(briefly.Wait(), 0);
    EXPECT_EQ(Read(target), "new");

    TChildProcess longer = HoldWithoutSharing(target, std::chrono::minutes(2));
    ASSERT_TRUE(longer.Started());
    std::string message;
    std::chrono::milliseconds waited{0};
    {
        TStepRetryClock clock;
        try {
            SaveQuestionText(target, Question);
        } catch (const EFileError& error) {
            message = error.what();
        }
        waited = clock.Passed();
    }
    longer.Kill();
    EXPECT_EQ(message, "Cannot create file \"" + target + "\". " + SystemReason({ERROR_SHARING_VIOLATION, ekDenied}));
    EXPECT_LE(waited, std::chrono::seconds(5));  // bounded, however long the other program holds it
    EXPECT_GE(waited, std::chrono::seconds(3));  // long enough for a scanner or a sync client
    EXPECT_EQ(Read(target), "new");
    EXPECT_TRUE(Temporaries(folder / "Nuz").empty());
}

TEST(PlatformWindows, ReadOnlyFileIsRefusedAsAnInPlaceWriteWouldBe)
{
    const TCyrillicProgramFolder folder;
    const std::string target = folder / "Ser\\ser0.tx";
    ASSERT_EQ(ReplaceFileContents(target, "kept").Stage, rsReplaced);
    ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(target).c_str(), FILE_ATTRIBUTE_READONLY));

    const TReplaceResult result = ReplaceFileContents(target, "lost");
    EXPECT_EQ(result.Stage, rsNotCreated);
    EXPECT_EQ(result.Error.Kind, ekDenied);
    EXPECT_EQ(Read(target), "kept");
    EXPECT_TRUE(Temporaries(folder / "Ser").empty());
    ::SetFileAttributesW(WideFromUtf8(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The sweep cannot open a writer's temporary for deletion while the writer holds it: live, and
// left alone. Once the writer is gone it is stale and swept.
TEST(PlatformWindows, SweepLeavesALiveWritersTemporaryAlone)
{
    const TCyrillicProgramFolder folder;
    const std::string live = folder / "Dost\\.dost4.tx.tmp-77-1-0-abc";
    {
        TTemporaryFile writer;
        ASSERT_FALSE(writer.Create(live, TFileTraits()));
        ASSERT_FALSE(writer.Write("being written"));
        EXPECT_EQ(InspectTemporary(live, false), tsLive);
        EXPECT_EQ(InspectTemporary(live, true), tsLive);
        EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 0u);
        EXPECT_TRUE(fs::exists(PathFromUtf8(live)));
    }
    EXPECT_FALSE(fs::exists(PathFromUtf8(live))) << "a writer that gives up removes its temporary";

    ReplaceFileContents(live, "left by a killed writer");
    EXPECT_EQ(FindStaleTemporaries(folder.Path()), std::vector<std::string>{"Dost\\.dost4.tx.tmp-77-1-0-abc"});
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 1u);
    EXPECT_FALSE(fs::exists(PathFromUtf8(live)));
}

namespace {

// A copy of the program saving ten questions into the hard level: the program folder.
const TChildRole HardSaver("saves-hard-questions", [](const std::vector<std::string>& arguments) {
    for (int i = 0; i < 10; ++i) {
        const TSaveResult saved = SaveNewQuestion(arguments.at(0), lvHard, Question, nullptr);
        if (saved.Status != ssSaved) {
            std::fprintf(stderr, "save %d: status %d at number %d\n", i, static_cast<int>(saved.Status), saved.Number);
            return 1;
        }
    }
    return 0;
});

}  // namespace

// Two copies saving into one level at once never give two questions one number, and the counter
// ends past every file. The folder reaches them whole on their command lines.
TEST(PlatformWindows, TwoProcessesSaveIntoOneLevel)
{
    const TCyrillicProgramFolder folder;
    std::vector<TChildProcess> children;
    for (int i = 0; i < 2; ++i) {
        children.emplace_back("saves-hard-questions", std::vector<std::string>{folder.Path()});
        ASSERT_TRUE(children.back().Started());
    }
    for (TChildProcess& child : children)
        EXPECT_EQ(child.Wait(), 0);
    for (int number = 0; number < 20; ++number)
        EXPECT_EQ(Read(QuestionFileName(folder.Path(), lvHard, number)), Question) << number;
    EXPECT_EQ(TProgIni(folder / "prog.ini").ReadNumber("NUMBERS", "Number4", 0), 20);
    EXPECT_TRUE(Temporaries(folder / "Vus").empty());
}
