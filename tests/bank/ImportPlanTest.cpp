// The import's plan: which question of an Aiken file lands on which number, what it replaces, what
// is left out and why; filling 0 to 20 or going on after the counter; and the save of the plan,
// which writes only while the level is still as the teacher saw it.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "banks/ImportPlan.h"
#include "core/FileIo.h"
#include "core/ProgIni.h"

using namespace banktest;
using namespace banks;

namespace {

std::string Aiken(int count, int from = 0)
{
    std::string text;
    for (int i = from; i < from + count; ++i)
        text += "Питання з файлу " + std::to_string(i) + "\nA. так\nB. ні\nC. можливо\nANSWER: B\n\n";
    return text;
}

// The file the import should write for Aiken question i: one question line, two empty lines, then
// each option followed by its flag, with only the second option flagged.
std::string Stored(int i)
{
    return Cp("Питання з файлу " + std::to_string(i) + "\r\n\r\n\r\nтак\r\n0\r\nні\r\n1\r\nможливо\r\n0\r\n");
}

// A missing key reads as -1, so an absent counter is told apart from a counter of 0.
int32_t Counter(const TBankFolder& folder, const char* key)
{
    return TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", key, -1);
}

// The sample banks as shipped: questions 0 to 20 and no prog.ini.
void WriteSamples(const TBankFolder& folder, TLevel level)
{
    for (int n = 0; n <= 20; ++n)
        folder.Put(level, n, QuestionText(n));
}

}  // namespace

TEST(ImportPlan, FillingPutsTheQuestionsOnTheSampleNumbersAndSaysWhatEachReplaces)
{
    TBankFolder folder;
    WriteSamples(folder, lvEasy);
    const TAikenImport import = ReadAikenImport(Aiken(3));
    // The level holds samples 0 to 20 and there is no prog.ini. Filling puts the three questions
    // on numbers 0, 1 and 2, each replacing a sample, and the plan records the bytes it replaces.
    const TImportPlan plan = PlanImport(folder.Path(), lvEasy, import, TImportMode::FillDrawn);
    ASSERT_EQ(plan.Status, ipReady);
    EXPECT_FALSE(plan.CounterPresent);
    ASSERT_EQ(plan.Placed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TPlacedQuestion& placed = plan.Placed[static_cast<std::size_t>(i)];
        EXPECT_EQ(placed.Number, i);
        EXPECT_EQ(placed.File, "nuz" + std::to_string(i) + ".tx");
        EXPECT_EQ(placed.FirstLine, 1 + 6 * i);
        EXPECT_TRUE(placed.Replaces);
        EXPECT_EQ(placed.ReplacedBytes, QuestionText(i));
        EXPECT_TRUE(placed.Drawn);
    }
    EXPECT_EQ(plan.ReplacedCount(), 3u);
    EXPECT_EQ(plan.UndrawnCount(), 0u);
    // The counter after is one past the highest number placed: 2 + 1 = 3.
    EXPECT_EQ(plan.CounterAfter, 3);

    const TImportSave save = SaveImportPlan(folder.Path(), import, plan);
    ASSERT_EQ(save.Status, isSaved) << save.Error;
    EXPECT_EQ(save.Numbers, (std::vector<int32_t>{0, 1, 2}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(folder.File(lvEasy, i)), Stored(i));
    // Sample 3 lies past the three placed questions and must stay untouched.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 3)), QuestionText(3));
    EXPECT_EQ(Counter(folder, "Number1"), 3);
    EXPECT_EQ(Counter(folder, "Number2"), 0) << "the first counter write puts all four down";
}

TEST(ImportPlan, FillingTakesNoMoreThanTheTwentyOneDrawnNumbers)
{
    TBankFolder folder;
    // An empty level with its counter at 40. Of 24 questions only 21 fit on 0 to 20, nothing is
    // replaced, and the other 3 are skipped with the range as the reason.
    folder.WriteIni("[NUMBERS]\r\nNumber4=40\r\n");
    const TAikenImport import = ReadAikenImport(Aiken(24));
    const TImportPlan plan = PlanImport(folder.Path(), lvHard, import, TImportMode::FillDrawn);
    ASSERT_EQ(plan.Placed.size(), 21u);
    EXPECT_EQ(plan.Placed.back().Number, 20);
    EXPECT_EQ(plan.ReplacedCount(), 0u);
    ASSERT_EQ(plan.Skipped.size(), 3u);
    EXPECT_EQ(plan.Skipped[0].Line, 1 + 6 * 21);
    EXPECT_NE(plan.Skipped[0].Reason.find("0–20"), std::string::npos) << plan.Skipped[0].Reason;
    EXPECT_EQ(plan.CounterAfter, 40) << "a counter past the drawn numbers stays";

    ASSERT_EQ(SaveImportPlan(folder.Path(), import, plan).Status, isSaved);
    EXPECT_EQ(Counter(folder, "Number4"), 40);
    EXPECT_EQ(ReadBytes(folder.File(lvHard, 20)), Stored(20));
}

TEST(ImportPlan, AfterTheCounterNumbersPastTwentyAreMarkedAsNeverDrawn)
{
    TBankFolder folder;
    folder.FillAll();
    const TAikenImport import = ReadAikenImport(Aiken(2));
    // After the counter, the medium level's questions land on 21 and 22. Both are past the drawn 0
    // to 20, so the counter goes to 23.
    const TImportPlan plan = PlanImport(folder.Path(), lvMedium, import, TImportMode::AfterCounter);
    ASSERT_EQ(plan.Placed.size(), 2u);
    EXPECT_EQ(plan.Placed[0].Number, 21);
    EXPECT_EQ(plan.Placed[1].Number, 22);
    EXPECT_FALSE(plan.Placed[0].Drawn);
    EXPECT_EQ(plan.UndrawnCount(), 2u);
    EXPECT_EQ(plan.CounterAfter, 23);
    ASSERT_EQ(SaveImportPlan(folder.Path(), import, plan).Status, isSaved);
    // The second Aiken question, question 1, is the one written to number 22.
    EXPECT_EQ(ReadBytes(folder.File(lvMedium, 22)), Stored(1));
    EXPECT_EQ(Counter(folder, "Number2"), 23);
}

TEST(ImportPlan, AfterTheCounterFilesInTheWayAreShownAsReplaced)
{
    TBankFolder folder;
    WriteSamples(folder, lvSufficient);
    // With the counter at 19, numbers 19 and 20 hold samples and are drawn, while 21 is new and
    // undrawn.
    folder.WriteIni("[NUMBERS]\r\nNumber3=19\r\n");
    const TImportPlan plan =
        PlanImport(folder.Path(), lvSufficient, ReadAikenImport(Aiken(3)), TImportMode::AfterCounter);
    ASSERT_EQ(plan.Placed.size(), 3u);
    EXPECT_TRUE(plan.Placed[0].Replaces);
    EXPECT_TRUE(plan.Placed[1].Replaces);
    EXPECT_FALSE(plan.Placed[2].Replaces);
    EXPECT_TRUE(plan.Placed[1].Drawn);
    EXPECT_FALSE(plan.Placed[2].Drawn);
}

// Where a replaced file's own rights cannot be given to the new one (only a real Windows refuses;
// here a stand-in answers for the system), the save still writes every question, and says which
// replaced files now have only their folder's rights. A new file has no rights of its own to lose.
TEST(ImportPlan, ReplacedFilesWhoseRightsWereNotKeptAreNamed)
{
    TBankFolder folder;
    WriteSamples(folder, lvSufficient);
    folder.WriteIni("[NUMBERS]\r\nNumber3=19\r\n");
    const TAikenImport import = ReadAikenImport(Aiken(3));
    const TImportPlan plan = PlanImport(folder.Path(), lvSufficient, import, TImportMode::AfterCounter);
    ASSERT_EQ(plan.Placed.size(), 3u);
    // The seam refuses every transfer of rights. It is cleared right after the save, so the tests
    // that follow run without it.
    SetKeepRightsSeamForTesting([](const std::string&) { return SystemErrorOfKind(ekDenied); });
    const TImportSave save = SaveImportPlan(folder.Path(), import, plan);
    SetKeepRightsSeamForTesting(nullptr);
    ASSERT_EQ(save.Status, isSaved) << save.Error;
    EXPECT_EQ(save.Numbers, (std::vector<int32_t>{19, 20, 21}));
    // Only numbers 19 and 20 replaced a file; 21 was new, so it has no entry.
    ASSERT_EQ(save.RightsNotKept.size(), 2u);
    EXPECT_EQ(save.RightsNotKept[0].Number, 19);
    EXPECT_EQ(save.RightsNotKept[1].Number, 20);
    EXPECT_FALSE(save.RightsNotKept[0].Reason.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(folder.File(lvSufficient, 19 + i)), Stored(i));
}

TEST(ImportPlan, TheFilesProblemsAreAmongTheSkippedInTheOrderOfTheLines)
{
    TBankFolder folder;
    const std::string text = Aiken(1) +
                             "Без відповіді\nA. так\nB. ні\nC. можливо\n\n" + Aiken(1, 1) +
                             "Символ ≠ не вміщується\nA. так\nB. ні\nC. можливо\nANSWER: A\n";
    const TAikenImport import = ReadAikenImport(text);
    const TImportPlan plan = PlanImport(folder.Path(), lvEasy, import, TImportMode::FillDrawn);
    ASSERT_EQ(plan.Placed.size(), 2u);
    // Skipped questions take no number, so the second good question gets number 1, not 2.
    EXPECT_EQ(plan.Placed[1].Number, 1);
    EXPECT_EQ(plan.Placed[1].FirstLine, 12);
    ASSERT_EQ(plan.Skipped.size(), 2u);
    EXPECT_LT(plan.Skipped[0].Line, plan.Skipped[1].Line);
    EXPECT_NE(plan.Skipped[1].Reason.find("≠"), std::string::npos) << plan.Skipped[1].Reason;
}

TEST(ImportPlan, ALevelChangedSinceThePlanIsNotWrittenAndTheFreshPlanComesBack)
{
    TBankFolder folder;
    WriteSamples(folder, lvEasy);
    const TAikenImport import = ReadAikenImport(Aiken(2));
    const TImportPlan fill = PlanImport(folder.Path(), lvEasy, import, TImportMode::FillDrawn);
    const std::string theirs = QuestionText(500);
    folder.Put(lvEasy, 1, theirs);  // the editor replaced a sample while the teacher looked at the plan

    // The level no longer matches the plan, so nothing is written, not even number 0, whose file
    // did not change. The returned fresh plan holds the editor's new bytes, and saving that plan
    // succeeds.
    TImportSave save = SaveImportPlan(folder.Path(), import, fill);
    EXPECT_EQ(save.Status, isChanged);
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 0)), QuestionText(0));
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 1)), theirs);
    EXPECT_EQ(save.Fresh.Placed.at(1).ReplacedBytes, theirs);
    EXPECT_EQ(SaveImportPlan(folder.Path(), import, save.Fresh).Status, isSaved);
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 1)), Stored(1));

    // After the counter: the editor took the counter's number meanwhile.
    folder.WriteIni("[NUMBERS]\r\nNumber1=21\r\n");
    const TImportPlan after = PlanImport(folder.Path(), lvEasy, import, TImportMode::AfterCounter);
    folder.WriteIni("[NUMBERS]\r\nNumber1=22\r\n");
    save = SaveImportPlan(folder.Path(), import, after);
    EXPECT_EQ(save.Status, isChanged);
    EXPECT_EQ(save.Fresh.Placed.at(0).Number, 22);
    EXPECT_FALSE(fs::exists(PathFromUtf8(folder.File(lvEasy, 21))));
}

TEST(ImportPlan, WhatKeepsTheCounterUnknownOrTheFilesUnwritableStopsThePlan)
{
    const TAikenImport import = ReadAikenImport(Aiken(1));
    {
        TBankFolder folder;
        // A folder named prog.ini leaves the counter unknown. The plan places nothing, and saving
        // such a plan reports isNotReady.
        fs::create_directory(PathFromUtf8(folder.Path() + "prog.ini"));
        const TImportPlan plan = PlanImport(folder.Path(), lvEasy, import, TImportMode::AfterCounter);
        EXPECT_EQ(plan.Status, ipSettingsNotAFile);
        EXPECT_TRUE(plan.Placed.empty());
        EXPECT_EQ(SaveImportPlan(folder.Path(), import, plan).Status, isNotReady);
    }
    {
        TBankFolder folder;
        // Without the level's folder, planning stops, and its error names the missing folder.
        fs::remove(PathFromUtf8(folder.Path() + "Nuz"));
        const TImportPlan plan = PlanImport(folder.Path(), lvEasy, import, TImportMode::FillDrawn);
        EXPECT_EQ(plan.Status, ipNoLevelFolder);
        EXPECT_NE(plan.Error.find("Nuz"), std::string::npos);
    }
}

TEST(ImportPlan, ACounterAtTheLargestNumberLeavesTheRestOut)
{
    TBankFolder folder;
    // One below the largest int32_t, only 2147483646 and 2147483647 are free. The third question
    // is skipped, and the counter stops at 2147483647 instead of going past it.
    folder.WriteIni("[NUMBERS]\r\nNumber1=2147483646\r\n");
    const TImportPlan plan = PlanImport(folder.Path(), lvEasy, ReadAikenImport(Aiken(3)), TImportMode::AfterCounter);
    ASSERT_EQ(plan.Placed.size(), 2u);
    EXPECT_EQ(plan.Placed[1].Number, 2147483647);
    EXPECT_EQ(plan.Skipped.size(), 1u);
    EXPECT_EQ(plan.CounterAfter, 2147483647);
}
