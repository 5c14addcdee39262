// The teacher's writes beside the editor's save: a question saved in its own file only while the
// file is as the teacher saw it, a new question on the first free number, the counter set by hand,
// and all of them sharing the editor's lock, so that the editor saving at the same moment loses
// nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BankFixture.h"
#include "banks/LevelWrites.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"

using namespace banktest;
using namespace banks;

namespace {

// Reads one counter key from the NUMBERS section of the folder's prog.ini; the default of -1 makes
// a missing file or key fail the equality checks below instead of passing as zero.
int32_t Counter(const TBankFolder& folder, const char* key)
{
    return TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", key, -1);
}

// New contents for every save in these tests, kept apart from what FillAll puts in the bank so
// that each write can be checked byte for byte.
const std::string Edited = QuestionText(100, 2);

}  // namespace

TEST(LevelWrites, InPlaceSaveReplacesTheFileTheTeacherSawAndLeavesTheCounter)
{
    TBankFolder folder;
    folder.FillAll();
    // These bytes are what the teacher saw; SaveQuestionAt compares the file on disk against them
    // before it replaces anything.
    const std::string seen = ReadBytes(folder.File(lvEasy, 5));
    const TWriteResult result = SaveQuestionAt(folder.Path(), lvEasy, 5, Edited, seen);
    EXPECT_EQ(result.Status, wsSaved);
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 5)), Edited);
    EXPECT_EQ(result.FileName, folder.File(lvEasy, 5));
    // An in-place save leaves the counter at the 21 that FillAll left.
    EXPECT_EQ(Counter(folder, "Number1"), 21);
    // FillAll put 21 files, numbers 0 to 20, in this level's folder, so a 22nd entry could only be
    // a file the save left behind.
    EXPECT_EQ(FolderEntries(folder.Path() + "Nuz").size(), 21u) << "a temporary was left behind";
}

TEST(LevelWrites, InPlaceSaveRefusesAFileThatChangedSinceItWasRead)
{
    TBankFolder folder;
    folder.FillAll();
    const std::string seen = ReadBytes(folder.File(lvMedium, 3));
    const std::string other = QuestionText(200, 3);
    folder.Put(lvMedium, 3, other);  // the editor of a running program replaced it meanwhile

    // The file on disk no longer matches seen, so the result is wsChanged and Current carries the
    // bytes now on disk, ready to show the teacher.
    TWriteResult result = SaveQuestionAt(folder.Path(), lvMedium, 3, Edited, seen);
    EXPECT_EQ(result.Status, wsChanged);
    ASSERT_TRUE(result.Current.has_value());
    EXPECT_EQ(*result.Current, other);
    EXPECT_EQ(ReadBytes(folder.File(lvMedium, 3)), other) << "the other save was written over";

    // Once the teacher has seen the new contents, the save goes through.
    result = SaveQuestionAt(folder.Path(), lvMedium, 3, Edited, *result.Current);
    // The retry passes only because the seen bytes now match the disk.
    EXPECT_EQ(result.Status, wsSaved);
    EXPECT_EQ(ReadBytes(folder.File(lvMedium, 3)), Edited);
}

TEST(LevelWrites, ANumberSeenFreeMustStillBeFree)
{
    TBankFolder folder;
    folder.Put(lvHard, 7, QuestionText(7));
    // A seen value of nullopt means the teacher expected no file there; file 7 exists, so the save
    // is refused and file 7 keeps its contents.
    const TWriteResult taken = SaveQuestionAt(folder.Path(), lvHard, 7, Edited, std::nullopt);
    EXPECT_EQ(taken.Status, wsChanged);
    EXPECT_EQ(ReadBytes(folder.File(lvHard, 7)), QuestionText(7));

    const TWriteResult free = SaveQuestionAt(folder.Path(), lvHard, 8, Edited, std::nullopt);
    EXPECT_EQ(free.Status, wsSaved);
    EXPECT_EQ(ReadBytes(folder.File(lvHard, 8)), Edited);

    // The trailing true lets the save write over file 7 even though it exists.
    const TWriteResult anyway = SaveQuestionAt(folder.Path(), lvHard, 7, Edited, std::nullopt, true);
    EXPECT_EQ(anyway.Status, wsSaved);
    EXPECT_EQ(ReadBytes(folder.File(lvHard, 7)), Edited);
}

// Each case puts a bad or contradictory flag into one of the three option slots and names the
// TQuestionCheck that is expected to reject it.
TEST(LevelWrites, TheEditorsSixChecksComeFirst)
{
    const struct {
        std::string Flags[3];
        TQuestionCheck Check;
    } cases[] = {
        {{"2", "0", "1"}, qcBadFlag4}, {{"0", "1 ", "0"}, qcBadFlag6}, {{"0", "1", ""}, qcBadFlag8},
        {{"1", "1", "0"}, qcTwoCorrect}, {{"1", "1", "1"}, qcThreeCorrect}, {{"0", "0", "0"}, qcNoCorrect},
    };
    TBankFolder folder;
    folder.FillAll();
    const std::string seen = ReadBytes(folder.File(lvEasy, 0));
    for (const auto& c : cases) {
        // The text is a question line, two blank lines, then three option lines, each followed by
        // its flag line, all joined by CR LF; the second case's flag "1 " with its trailing blank
        // must fail just as "2" or "" do.
        const std::string text = "q\r\n\r\n\r\na\r\n" + c.Flags[0] + "\r\nb\r\n" + c.Flags[1] + "\r\nc\r\n" + c.Flags[2];
        const TWriteResult at = SaveQuestionAt(folder.Path(), lvEasy, 0, text, seen);
        EXPECT_EQ(at.Status, wsInvalid);
        EXPECT_EQ(at.Check, c.Check);
        // A save at a free number must refuse the same text; it reports only the status.
        const TWriteResult fresh = SaveQuestionAtFreeNumber(folder.Path(), lvEasy, text);
        EXPECT_EQ(fresh.Status, wsInvalid);
    }
    // No refused save may touch file 0 or add a file: the folder still holds exactly FillAll's 21
    // files.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 0)), seen);
    EXPECT_EQ(FolderEntries(folder.Path() + "Nuz").size(), 21u);
}

// In these cases a free number among 0 to 20 is taken first, whatever the counter says. Once all
// of those are used, the result is the larger of the counter and one past the highest file. So
// files up to 20 with a counter of 0 or -5 give 21, a counter of 30 gives 30, and files up to 26
// with a counter of 25 give 27.
TEST(LevelWrites, FreeNumberFillsAGapInTheDrawnNumbersFirstThenFollowsTheCounter)
{
    const struct {
        std::set<int> Files;
        int Counter;
        int Expected;
    } cases[] = {
        {{}, 0, 0},
        {{0, 1, 2, 4}, 0, 3},
        {{0, 1, 2, 4}, 30, 3},
        {{}, 30, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0, 21},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, -5, 21},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 30, 30},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 26}, 25, 27},
    };
    for (const auto& c : cases) {
        TBankFolder folder;
        for (const int n : c.Files)
            folder.Put(lvSufficient, n, QuestionText(n));
        // The count of files in the message tells a failing case apart from the others.
        EXPECT_EQ(FreeQuestionNumber(folder.Path(), lvSufficient, c.Counter), c.Expected)
            << "counter " << c.Counter << ", files " << c.Files.size();
    }
}

TEST(LevelWrites, ANewQuestionMovesTheCounterOnlyWhenItLandsAtOrPastIt)
{
    TBankFolder folder;
    folder.FillAll();
    // Removing file 4 opens a gap below the counter for the first new question.
    fs::remove(PathFromUtf8(folder.File(lvEasy, 4)));

    TWriteResult gap = SaveQuestionAtFreeNumber(folder.Path(), lvEasy, Edited);
    EXPECT_EQ(gap.Status, wsSaved);
    EXPECT_EQ(gap.Number, 4);
    EXPECT_FALSE(gap.CounterMoved);
    // A question placed in the gap leaves the counter at 21.
    EXPECT_EQ(Counter(folder, "Number1"), 21);

    // With the gap filled, the next free number is the counter itself, so the counter moves one
    // past it: from 21 to 22.
    TWriteResult after = SaveQuestionAtFreeNumber(folder.Path(), lvEasy, Edited);
    EXPECT_EQ(after.Status, wsSaved);
    EXPECT_EQ(after.Number, 21);
    EXPECT_TRUE(after.CounterMoved);
    EXPECT_EQ(after.Counter, 22);
    EXPECT_EQ(Counter(folder, "Number1"), 22);
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 21)), Edited);
}

TEST(LevelWrites, CounterWrittenAsTheEditorWritesItAllFourTheFirstTime)
{
    TBankFolder folder;
    // The ini starts with only an unrelated section, so there is no NUMBERS section yet.
    folder.WriteIni("[Other]\r\nKeep=1\r\n");
    EXPECT_EQ(SetLevelCounter(folder.Path(), lvSufficient, 21).Status, wsSaved);
    // On the first write all four keys appear: the other levels get 0 and this level gets its
    // value. Number3 belongs to lvSufficient, going by this test.
    EXPECT_EQ(Counter(folder, "Number1"), 0);
    EXPECT_EQ(Counter(folder, "Number2"), 0);
    EXPECT_EQ(Counter(folder, "Number3"), 21);
    EXPECT_EQ(Counter(folder, "Number4"), 0);
    EXPECT_EQ(ReadLevelCounter(folder.Path(), lvSufficient), 21);
    // The unrelated section survives the rewrite.
    EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadText("Other", "Keep"), "1");

    // Later only the level's own is written: a hand-edited neighbour stays as it stands.
    folder.WriteIni("[NUMBERS]\r\nNumber1=0x10\r\nNumber2=1\r\nNumber3=2\r\nNumber4=3\r\n");
    EXPECT_EQ(SetLevelCounter(folder.Path(), lvHard, -4).Status, wsSaved);
    // Only Number4 is written this time, so the non-decimal text in Number1 stays exactly as it
    // was.
    EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadText("NUMBERS", "Number1"), "0x10");
    // A negative value is stored as given.
    EXPECT_EQ(Counter(folder, "Number4"), -4);
}

TEST(LevelWrites, ASettingsFileThatIsNoFileStopsEveryStepThatReadsTheCounter)
{
    TBankFolder folder;
    // A directory named prog.ini takes the place of the settings file.
    fs::create_directory(PathFromUtf8(folder.Path() + "prog.ini"));
    EXPECT_EQ(SaveQuestionAtFreeNumber(folder.Path(), lvEasy, Edited).Status, wsSettingsNotAFile);
    EXPECT_EQ(SetLevelCounter(folder.Path(), lvEasy, 3).Status, wsSettingsNotAFile);
    // Both refusals come before any question file is written.
    EXPECT_TRUE(FolderEntries(folder.Path() + "Nuz").empty());
    // An edit in place reads no counter of its own making and goes through.
    EXPECT_EQ(SaveQuestionAt(folder.Path(), lvEasy, 2, Edited, std::nullopt).Status, wsSaved);
}

TEST(LevelWrites, AMissingLevelFolderGivesTheCreateError)
{
    TBankFolder folder;
    // Without the hard level's folder the question file cannot be created, and the error quotes
    // its full path.
    fs::remove(PathFromUtf8(folder.Path() + "Vus"));
    const TWriteResult result = SaveQuestionAt(folder.Path(), lvHard, 0, Edited, std::nullopt);
    EXPECT_EQ(result.Status, wsFileFailed);
    EXPECT_NE(result.Error.find("Cannot create file \"" + folder.File(lvHard, 0) + "\""), std::string::npos)
        << result.Error;
}

namespace {

// Each process makes this many new questions, so 2 * SavesEach new files are expected in all.
constexpr int SavesEach = 12;

// The editor of a running program: new questions of level Середні through its own save, while the
// other process saves in place and adds questions at free numbers.
const TChildRole EditorSaver("desk-race-editor", [](const std::vector<std::string>& arguments) {
    const std::string& folder = arguments.at(0);
    for (int i = 0; i < SavesEach; ++i) {
        // SaveNewQuestion is the editor's own save path, running in a separate process; the first
        // failure ends the child with 1, which the parent sees through Wait.
        const TSaveResult result = SaveNewQuestion(folder, lvMedium, QuestionText(1000 + i), nullptr);
        if (result.Status != ssSaved)
            return 1;
    }
    return 0;
});

}  // namespace

TEST(LevelWrites, TheEditorAndTheDeskSavingIntoOneLevelAtOnceBothLand)
{
    TBankFolder folder;
    // Numbers 6 and 9 are left out, so gaps lie below the counter of 21.
    for (int n = 0; n <= 20; ++n)
        if (n != 6 && n != 9)
            folder.Put(lvMedium, n, QuestionText(n));
    // Only Number2 is set; it is the counter the final check reads for lvMedium.
    folder.WriteIni("[NUMBERS]\r\nNumber2=21\r\n");

    TChildProcess editor("desk-race-editor", {folder.Path()});
    ASSERT_TRUE(editor.Started());
    std::set<int32_t> added;
    std::map<int, std::string> lastInPlace;
    for (int i = 0; i < SavesEach; ++i) {
        // Twelve in-place saves cycle over numbers 0 to 4, so each of those files is saved more
        // than once; lastInPlace keeps the final text for each number, and the end of the test
        // checks it.
        const int number = i % 5;
        lastInPlace[number] = QuestionText(2000 + i);
        // The child only adds new questions and never writes 0 to 4, so the bytes read here should
        // still match at save time.
        const std::string seen = ReadBytes(folder.File(lvMedium, number));
        const TWriteResult inPlace = SaveQuestionAt(folder.Path(), lvMedium, number, QuestionText(2000 + i), seen);
        EXPECT_EQ(inPlace.Status, wsSaved);
        const TWriteResult fresh = SaveQuestionAtFreeNumber(folder.Path(), lvMedium, QuestionText(3000 + i));
        EXPECT_EQ(fresh.Status, wsSaved);
        added.insert(fresh.Number);
    }
    EXPECT_EQ(editor.Wait(), 0);

    // Every save is in a file of its own: the desk's first filled the gaps 6 and 9, the editor's
    // and the rest of the desk's went past the counter in whatever order they came.
    std::set<std::string> found;
    // There are 24 new saves, and two of them took 6 and 9, so the other 22 fill 21 up to 42; the
    // bound is 21 + 24 - 2 = 43.
    for (int n = 21; n < 21 + 2 * SavesEach - 2; ++n)
        found.insert(ReadBytes(folder.File(lvMedium, n)));
    found.insert(ReadBytes(folder.File(lvMedium, 6)));
    found.insert(ReadBytes(folder.File(lvMedium, 9)));
    std::set<std::string> expected;
    for (int i = 0; i < SavesEach; ++i) {
        expected.insert(QuestionText(1000 + i));
        expected.insert(QuestionText(3000 + i));
    }
    // All 24 texts differ, so a lost save or two saves landing in one file would leave the found
    // set smaller than the expected one.
    EXPECT_TRUE(found == expected) << "a save was lost or two saves shared a file";
    // The counter ends one past the last file, 43.
    EXPECT_EQ(Counter(folder, "Number2"), 21 + 2 * SavesEach - 2);
    EXPECT_TRUE(added.count(6) && added.count(9));
    for (const auto& [number, text] : lastInPlace)
        EXPECT_EQ(ReadBytes(folder.File(lvMedium, number)), text) << number;
}
