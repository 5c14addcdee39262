// What the platform interface does on Windows: a program folder whose path holds Cyrillic letters
// and blanks, a file that another program holds while it is saved, a read-only file, a writer's
// temporary file that a sweep must leave alone, and two processes saving into one level at once.
// Built only for Windows.
#include <gtest/gtest.h>

#include "core/WindowsApi.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "ScratchFolder.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/Platform.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/Questions.h"
#include "core/StaleTemporaries.h"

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

// Holds a file open without sharing, as an antivirus or the search indexer does for a moment.
HANDLE HoldWithoutSharing(const std::string& fileName)
{
    return ::CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::set<std::string> Temporaries(const std::string& folder)
{
    std::set<std::string> found;
    for (const std::string& name : FolderNames(folder))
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
    ASSERT_EQ(AppendJournalRecord(folder.Path(), record), TJournalOutcome::Written);
    const std::string journal = Read(folder / "Results\\" + JournalFileName(record.Computer, record.Login));
    EXPECT_TRUE(journal.ends_with(FormatJournalLine(record))) << journal;
    EXPECT_NE(JournalFileName(record.Computer, record.Login).find('_'), std::string::npos);
    EXPECT_TRUE(Temporaries(folder / "Nuz").empty());
}

// A file held without sharing for a moment is saved once it is let go; one held for longer is
// refused with the system's reason, and nothing is lost or left behind.
TEST(PlatformWindows, FileHeldByAnotherProgramDuringASave)
{
    const TCyrillicProgramFolder folder;
    const std::string target = folder / "Nuz\\nuz0.tx";
    ASSERT_EQ(ReplaceFileContents(target, "old").Stage, rsReplaced);

    HANDLE held = HoldWithoutSharing(target);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::CloseHandle(held);
    });
    EXPECT_EQ(ReplaceFileContents(target, "new").Stage, rsReplaced);
    release.join();
    EXPECT_EQ(Read(target), "new");

    held = HoldWithoutSharing(target);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    try {
        SaveQuestionText(target, Question);
    } catch (const EFileError& error) {
        message = error.what();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    ::CloseHandle(held);
    EXPECT_EQ(message, "Cannot create file \"" + target + "\". " + SystemReason({ERROR_SHARING_VIOLATION, ekDenied}));
    EXPECT_LT(waited, std::chrono::seconds(5));  // bounded, however long the other program holds it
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

// Run as a child of the test below: saves questions into the folder it is given.
TEST(PlatformWindowsChild, SavesQuestions)
{
    wchar_t folder[1024] = {};
    if (::GetEnvironmentVariableW(L"ROTANIK_SAVE_FOLDER", folder, 1024) == 0)
        GTEST_SKIP() << "only as the child process of TwoProcessesSaveIntoOneLevel";
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(SaveNewQuestion(Utf8FromWide(folder), lvHard, Question, nullptr).Status, ssSaved);
}

// Two copies saving into one level at once never give two questions one number, and the counter
// ends past every file.
TEST(PlatformWindows, TwoProcessesSaveIntoOneLevel)
{
    const TCyrillicProgramFolder folder;
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ROTANIK_SAVE_FOLDER", WideFromUtf8(folder.Path()).c_str()));
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<PROCESS_INFORMATION> children;
    for (int i = 0; i < 2; ++i) {
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=PlatformWindowsChild.SavesQuestions";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &child));
        children.push_back(child);
    }
    ::SetEnvironmentVariableW(L"ROTANIK_SAVE_FOLDER", nullptr);
    for (const PROCESS_INFORMATION& child : children) {
        EXPECT_EQ(::WaitForSingleObject(child.hProcess, 120000), WAIT_OBJECT_0);
        DWORD status = 1;
        ::GetExitCodeProcess(child.hProcess, &status);
        EXPECT_EQ(status, 0u);
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
    }
    for (int number = 0; number < 20; ++number)
        EXPECT_EQ(Read(QuestionFileName(folder.Path(), lvHard, number)), Question) << number;
    EXPECT_EQ(TProgIni(folder / "prog.ini").ReadNumber("NUMBERS", "Number4", 0), 20);
    EXPECT_TRUE(Temporaries(folder / "Vus").empty());
}
