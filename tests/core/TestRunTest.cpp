#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "FileFixture.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/Sha256.h"
#include "core/TestRun.h"

namespace {

// Records every host call; any call can be made to fail.
class TFakeHost : public TTestRunHost {
public:
    std::vector<std::string> Calls;
    std::set<std::string> Failing;
    std::string LastWarning;
    std::function<void()> DuringModalResults;  // runs inside a modal results window

    void StopMusic() override { Record("StopMusic"); }
    void StartMusic() override { Record("StartMusic"); }
    void PlayAnswerSound(bool correct) override
    {
        Record(correct ? "PlayAnswerSound(correct)" : "PlayAnswerSound(wrong)");
    }
    void ShowWarning(const std::string& text) override
    {
        LastWarning = text;
        Record("ShowWarning");
    }
    void ShowResults(bool modal) override
    {
        Record(modal ? "ShowResults(modal)" : "ShowResults(modeless)");
        if (modal && DuringModalResults)
            DuringModalResults();
    }
    void FieldsChanged() override { Calls.push_back("FieldsChanged"); }

    // The calls other than FieldsChanged, each checked to follow a FieldsChanged.
    std::vector<std::string> Effects() const
    {
        std::vector<std::string> effects;
        for (std::size_t i = 0; i < Calls.size(); ++i) {
            if (Calls[i] == "FieldsChanged")
                continue;
            EXPECT_TRUE(i > 0 && Calls[i - 1] == "FieldsChanged") << Calls[i];
            effects.push_back(Calls[i]);
        }
        return effects;
    }

private:
    void Record(const std::string& call)
    {
        Calls.push_back(call);
        if (Failing.count(call) != 0)
            throw std::runtime_error(call + " failed");
    }
};

// Plays back a fixed list of numbers, so the draw is known.
class TScriptedRandom : public TRandomSource {
public:
    explicit TScriptedRandom(std::deque<int32_t> numbers, int* seeds = nullptr)
        : FNumbers(std::move(numbers)), FSeeds(seeds) {}
    void Seed() override
    {
        if (FSeeds)
            ++*FSeeds;
    }
    int32_t Next(int32_t upperBound) override
    {
        EXPECT_EQ(upperBound, 21);
        EXPECT_FALSE(FNumbers.empty());
        const int32_t n = FNumbers.front();
        FNumbers.pop_front();
        return n;
    }

private:
    std::deque<int32_t> FNumbers;
    int* FSeeds;
};

// Order 20, 19, ..., 1: number 0 is left out.
std::deque<int32_t> Descending()
{
    std::deque<int32_t> numbers;
    for (int32_t n = 20; n >= 1; --n)
        numbers.push_back(n);
    return numbers;
}

// Question n of the easy bank: first line "Q<n>", answer (n % 3) + 1 correct.
int CorrectOption(int32_t n) { return n % 3 + 1; }

class TestRunTest : public ::testing::Test {
protected:
    TTempFolder ExeDir;
    TFakeHost Host;
    TTestRun Run{Host, ExeDir.Path()};

    void SetUp() override
    {
        std::filesystem::create_directory(ExeDir / "Nuz");
        for (int32_t n = 0; n <= 20; ++n) {
            std::string flags[3] = {"0", "0", "0"};
            flags[CorrectOption(n) - 1] = "1";
            WriteBytes(QuestionFileName(ExeDir.Path(), lvEasy, n),
                       "Q" + std::to_string(n) + "\r\n\r\n\r\nA\r\n" + flags[0] + "\r\nB\r\n" +
                           flags[1] + "\r\nC\r\n" + flags[2] + "\r\n");
        }
        // What the main window's creation handler does once the window exists.
        Run.Indicator = 1;
        Run.ClockRunning = false;
        Run.AcceptEnabled = false;
        Run.HintVisible = false;
        Run.StartEnabled = false;
        Run.RestartEnabled = false;
    }

    void StartEasy(std::deque<int32_t> order = Descending())
    {
        Run.SetRandomSource(std::make_unique<TScriptedRandom>(std::move(order)));
        Run.ChooseLevel(lvEasy);
        Run.Start();
    }

    std::string ShownFirstLine() const { return Run.Current.TextLines[0]; }

    void AnswerAndGoOn(bool correctly)
    {
        const int32_t n = Run.Drawn[static_cast<std::size_t>(Run.Position)];
        Run.SelectAnswer(correctly ? CorrectOption(n) : CorrectOption(n) % 3 + 1);
        Run.Accept();
        Run.KeyPressed(13);
    }

    void RemoveQuestion(int32_t n)
    {
        std::filesystem::remove(QuestionFileName(ExeDir.Path(), lvEasy, n));
    }
};

}  // namespace

TEST(RunStatus, Texts)
{
    EXPECT_EQ(Cp1251ToUtf8(RunStatusText(rsNotStarted)), "Статус  Тест не розпочатий");
    EXPECT_EQ(Cp1251ToUtf8(RunStatusText(rsStarted)), "Статус  Тест розпочатий");
    EXPECT_EQ(Cp1251ToUtf8(RunStatusText(rsFinished)), "Статус  Тест завершено");
    EXPECT_EQ(Cp1251ToUtf8(RunStatusText(rsNotFinished)), "Статус  Тест Не завершено");
}

TEST_F(TestRunTest, ClockSeededDrawGivesTwentyDistinctNumbersAndLeavesAnyOneOut)
{
    std::set<int32_t> leftOut;
    for (int run = 0; run < 400; ++run) {
        Run.ChooseLevel(lvEasy);
        Run.Start();
        std::set<int32_t> drawn(Run.Drawn.begin() + 1, Run.Drawn.end());
        ASSERT_EQ(drawn.size(), 20u);
        ASSERT_GE(*drawn.begin(), 0);
        ASSERT_LE(*drawn.rbegin(), 20);
        for (int32_t n = 0; n <= 20; ++n)
            if (drawn.count(n) == 0)
                leftOut.insert(n);
        Run.Restart();
    }
    EXPECT_EQ(leftOut.size(), 21u);
}

TEST_F(TestRunTest, DrawSeedsOnceAndDrawsAgainOnRepeats)
{
    int seeds = 0;
    std::deque<int32_t> script{5, 5, 0, 5, 0, 1};
    for (int32_t n = 2; n <= 19; ++n)
        script.push_back(n);
    Run.SetRandomSource(std::make_unique<TScriptedRandom>(script, &seeds));
    Run.ChooseLevel(lvEasy);
    Run.Start();
    EXPECT_EQ(seeds, 1);
    const std::array<int32_t, 21> expected{0, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10,
                                           11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(Run.Drawn, expected);
    EXPECT_EQ(ShownFirstLine(), "Q5");
}

TEST_F(TestRunTest, WholeRunAcceptEnterAndFinish)
{
    Run.ChooseLevel(lvEasy);
    EXPECT_FALSE(Run.LevelChoiceEnabled);
    EXPECT_TRUE(Run.StartEnabled);
    Run.ChooseLevel(lvHard);  // the level cannot change until the next restart
    EXPECT_EQ(Run.Level, lvEasy);

    StartEasy();
    EXPECT_EQ(Run.Status, rsStarted);
    EXPECT_TRUE(Run.RestartEnabled && Run.ClockRunning && Run.AcceptEnabled && Run.AnswersEnabled);
    EXPECT_FALSE(Run.StartEnabled || Run.EditorEnabled || Run.InfoEnabled);
    EXPECT_EQ(Run.CorrectCount, 0);
    EXPECT_EQ(Run.WrongCount, 0);
    EXPECT_EQ(Run.Position, 1);
    EXPECT_EQ(Run.Shown, 1);
    EXPECT_EQ(ShownFirstLine(), "Q20");

    for (int question = 1; question <= 20; ++question) {
        EXPECT_EQ(ShownFirstLine(), "Q" + std::to_string(21 - question));
        const bool correctly = question % 4 != 0;  // every fourth answer wrong
        const int32_t n = Run.Drawn[static_cast<std::size_t>(Run.Position)];
        Run.SelectAnswer(correctly ? CorrectOption(n) : CorrectOption(n) % 3 + 1);
        Run.Accept();
        EXPECT_FALSE(Run.AcceptEnabled || Run.AnswersEnabled || Run.ClockRunning);
        EXPECT_TRUE(Run.HintVisible);
        EXPECT_EQ(Run.Shown, question);
        if (question < 20) {
            Run.KeyPressed(U'a');  // only Enter goes on
            EXPECT_EQ(Run.Shown, question);
            Run.KeyPressed(13);
            EXPECT_TRUE(Run.ClockRunning && Run.AnswersEnabled && Run.AcceptEnabled);
            EXPECT_FALSE(Run.HintVisible);
            EXPECT_EQ(Run.Shown, question + 1);
            EXPECT_EQ(Run.Position, question + 1);
        }
    }
    EXPECT_EQ(Run.CorrectCount, 15);
    EXPECT_EQ(Run.WrongCount, 5);
    EXPECT_EQ(Run.CorrectBar, 15);
    EXPECT_EQ(Run.WrongBar, 5);
    EXPECT_EQ(Run.Status, rsStarted);

    Run.KeyPressed(U'z');
    EXPECT_EQ(Run.Status, rsFinished);
    Run.KeyPressed(13);  // every character shows the results again
    std::vector<std::string> expected{"StopMusic"};
    for (int question = 1; question <= 20; ++question)
        expected.push_back(question % 4 != 0 ? "PlayAnswerSound(correct)" : "PlayAnswerSound(wrong)");
    expected.push_back("ShowResults(modal)");
    expected.push_back("ShowResults(modal)");
    EXPECT_EQ(Host.Effects(), expected);
}

TEST_F(TestRunTest, EnterBeforeAcceptingAndGuardsChangeNothing)
{
    Run.Start();  // no level chosen: the start command is not available
    EXPECT_EQ(Run.Status, rsNotStarted);
    StartEasy();
    Run.KeyPressed(13);
    EXPECT_EQ(Run.Shown, 1);
    Run.SelectAnswer(4);
    EXPECT_EQ(Run.Selected, 0);
    EXPECT_TRUE(Host.Effects() == std::vector<std::string>{"StopMusic"});
}

TEST_F(TestRunTest, AcceptWithoutSelectionWarnsAndStopsTheClock)
{
    StartEasy();
    Run.Accept();
    EXPECT_EQ(Cp1251ToUtf8(Host.LastWarning), "Необхідно вибрати відповідь");
    EXPECT_FALSE(Run.ClockRunning);
    EXPECT_TRUE(Run.AcceptEnabled);
    EXPECT_FALSE(Run.HintVisible);
    EXPECT_EQ(Run.WrongCount, 0);

    // The selection then stays from question to question.
    Run.SelectAnswer(CorrectOption(20));
    Run.Accept();
    Run.KeyPressed(13);
    EXPECT_EQ(Run.Selected, CorrectOption(20));
    Run.Accept();  // option 3 of Q19, whose correct option is 2
    EXPECT_EQ(Run.CorrectCount, 1);
    EXPECT_EQ(Run.WrongCount, 1);
}

TEST_F(TestRunTest, TimeLimitShowsResultsOnceAndTheTestGoesOn)
{
    StartEasy();
    for (int tick = 1; tick < 488; ++tick)
        Run.Tick();
    EXPECT_EQ(Run.Indicator, 488);
    EXPECT_EQ(Host.Effects().size(), 1u);
    Run.Tick();
    EXPECT_EQ(Run.Indicator, 489);
    EXPECT_FALSE(Run.ClockRunning);
    Run.Tick();  // the stopped clock does not tick
    EXPECT_EQ(Run.Indicator, 489);
    EXPECT_EQ(Run.Status, rsStarted);

    AnswerAndGoOn(true);
    EXPECT_TRUE(Run.ClockRunning);
    for (int tick = 0; tick < 600; ++tick)
        Run.Tick();
    EXPECT_EQ(Run.Indicator, 1089);
    EXPECT_EQ(Host.Effects(), (std::vector<std::string>{"StopMusic", "ShowResults(modeless)",
                                                        "PlayAnswerSound(correct)"}));
}

TEST_F(TestRunTest, StartLeavesBarsAndIndicator)
{
    StartEasy();
    AnswerAndGoOn(true);
    Run.Tick();
    Run.Restart();
    Run.Indicator = 40;
    Run.CorrectBar = 3;
    StartEasy();
    EXPECT_EQ(Run.Indicator, 40);
    EXPECT_EQ(Run.CorrectBar, 3);
    EXPECT_EQ(Run.CorrectCount, 0);
}

TEST_F(TestRunTest, RestartWhileAQuestionWaits)
{
    StartEasy();
    AnswerAndGoOn(true);  // Q19 now waits
    Run.SelectAnswer(CorrectOption(19));
    const auto drawn = Run.Drawn;
    Run.Restart();

    EXPECT_EQ(Run.Status, rsNotFinished);
    EXPECT_EQ(Run.Level, std::nullopt);
    EXPECT_TRUE(Run.LevelChoiceEnabled && Run.EditorEnabled && Run.InfoEnabled);
    EXPECT_EQ(Run.CorrectBar, 0);
    EXPECT_EQ(Run.WrongBar, 0);
    EXPECT_EQ(Run.CorrectCount, 0);
    EXPECT_EQ(Run.WrongCount, 0);
    EXPECT_FALSE(Run.HintVisible || Run.AnswersEnabled || Run.ClockRunning);
    EXPECT_EQ(Run.Indicator, 1);
    // Left as they were.
    EXPECT_FALSE(Run.StartEnabled);
    EXPECT_TRUE(Run.RestartEnabled && Run.AcceptEnabled);
    EXPECT_EQ(Run.Drawn, drawn);
    EXPECT_EQ(Run.Position, 2);
    EXPECT_EQ(Run.Shown, 2);
    EXPECT_EQ(ShownFirstLine(), "Q19");
    EXPECT_EQ(Run.Selected, CorrectOption(19));

    // Accepting judges the question still shown; Enter goes on without a level, reading nothing.
    Run.Accept();
    EXPECT_EQ(Run.CorrectCount, 1);
    Run.KeyPressed(13);
    EXPECT_EQ(ShownFirstLine(), "Q19");
    EXPECT_EQ(Run.Shown, 3);
    EXPECT_EQ(Run.Position, 3);
    EXPECT_TRUE(Run.ClockRunning);

    Run.Restart();
    Run.Restart();  // a second restart only starts the music again
    EXPECT_EQ(Run.Status, rsNotFinished);
    const auto effects = Host.Effects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "StartMusic"), 3);
}

TEST_F(TestRunTest, RestartAfterFinishingKeepsTheFinishedStatus)
{
    StartEasy();
    for (int question = 1; question <= 20; ++question)
        AnswerAndGoOn(true);
    Run.KeyPressed(U' ');
    Run.Restart();
    EXPECT_EQ(Run.Status, rsFinished);
    EXPECT_EQ(Run.Shown, 20);
    Run.KeyPressed(U'q');  // until the next start any character finishes, with the counts at 0
    EXPECT_EQ(Run.CorrectCount, 0);
    EXPECT_EQ(Host.Effects().back(), "ShowResults(modal)");
}

TEST_F(TestRunTest, FinishingBeforeTheLastAnswerLetsItCountAfterwards)
{
    StartEasy();
    for (int question = 1; question < 20; ++question)
        AnswerAndGoOn(true);
    EXPECT_EQ(Run.Shown, 20);
    EXPECT_TRUE(Run.AcceptEnabled);
    Run.KeyPressed(U'x');
    EXPECT_EQ(Run.Status, rsFinished);
    EXPECT_TRUE(Run.ClockRunning && Run.AcceptEnabled);
    Run.SelectAnswer(CorrectOption(Run.Drawn[20]));
    Run.Accept();
    EXPECT_EQ(Run.CorrectCount, 20);
}

TEST_F(TestRunTest, TickDuringModalResultsReachesTheLimit)
{
    StartEasy();
    for (int question = 1; question < 20; ++question)
        AnswerAndGoOn(true);
    Run.Indicator = 488;
    Host.DuringModalResults = [&] { Run.Tick(); };
    Run.KeyPressed(U'x');
    EXPECT_EQ(Host.Effects().back(), "ShowResults(modeless)");
    EXPECT_FALSE(Run.ClockRunning);
}

TEST_F(TestRunTest, MissingFileAtStartEndsTheStartAfterTheDraw)
{
    StartEasy();
    for (int question = 1; question <= 4; ++question)
        AnswerAndGoOn(true);
    Run.Restart();
    RemoveQuestion(7);
    std::deque<int32_t> order{7};
    for (int32_t n = 0; n <= 20; ++n)
        if (n != 7 && n != 3)
            order.push_back(n);
    Run.SetRandomSource(std::make_unique<TScriptedRandom>(order));
    Run.ChooseLevel(lvEasy);
    const std::string missing = QuestionFileName(ExeDir.Path(), lvEasy, 7);
    try {
        Run.Start();
        ADD_FAILURE() << "the missing file went unnoticed";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + missing + "\". " + ExpectedReason(frMissingFile));
    }
    EXPECT_EQ(Run.Status, rsStarted);
    EXPECT_TRUE(Run.ClockRunning && Run.AcceptEnabled && Run.AnswersEnabled);
    EXPECT_EQ(Run.CorrectCount, 0);
    EXPECT_EQ(Run.Drawn[1], 7);
    EXPECT_EQ(Run.Position, 1);
    EXPECT_EQ(Run.Shown, 5);                // the count of the previous run
    EXPECT_EQ(ShownFirstLine(), "Q16");     // the question shown before
}

TEST_F(TestRunTest, MissingFileForTheNextQuestionIsSkippedAfterwards)
{
    RemoveQuestion(19);
    StartEasy();
    EXPECT_THROW(AnswerAndGoOn(true), EFileError);  // Enter tries Q19
    EXPECT_EQ(Run.Position, 2);
    EXPECT_EQ(Run.Shown, 1);
    EXPECT_EQ(ShownFirstLine(), "Q20");
    EXPECT_TRUE(Run.AcceptEnabled && Run.ClockRunning && Run.AnswersEnabled);
    EXPECT_FALSE(Run.HintVisible);

    // Q20 can be accepted again; the next Enter reads the next drawn number.
    Run.Accept();
    EXPECT_EQ(Run.CorrectCount, 2);
    Run.KeyPressed(13);
    EXPECT_EQ(ShownFirstLine(), "Q18");
    EXPECT_EQ(Run.Position, 3);
    EXPECT_EQ(Run.Shown, 2);
}

TEST_F(TestRunTest, PastTheLastSlotTheTestFinishesWithoutReading)
{
    RemoveQuestion(10);
    StartEasy();
    int failures = 0;
    while (Run.Position < 20) {
        const int32_t n = Run.Drawn[static_cast<std::size_t>(Run.Position)];
        Run.SelectAnswer(CorrectOption(n));
        Run.Accept();
        try {
            Run.KeyPressed(13);
        } catch (const EFileError&) {
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1);
    Run.SelectAnswer(CorrectOption(Run.Drawn[20]));
    Run.Accept();
    EXPECT_EQ(Run.Shown, 19);
    Run.KeyPressed(13);
    EXPECT_EQ(Run.Status, rsFinished);
    EXPECT_EQ(Run.Position, 20);
    EXPECT_EQ(Run.Shown, 19);
    EXPECT_FALSE(Run.ClockRunning || Run.AcceptEnabled);
    EXPECT_EQ(Host.Effects().back(), "ShowResults(modal)");
}

TEST_F(TestRunTest, StopMusicFailingEndsTheStartAfterTheStatus)
{
    Host.Failing = {"StopMusic"};
    Run.ChooseLevel(lvEasy);
    EXPECT_THROW(Run.Start(), std::runtime_error);
    EXPECT_EQ(Run.Status, rsStarted);
    EXPECT_TRUE(Run.StartEnabled);
    EXPECT_FALSE(Run.RestartEnabled || Run.ClockRunning || Run.AcceptEnabled);
    EXPECT_EQ(Run.CorrectCount, std::nullopt);
    EXPECT_EQ(Run.Shown, 0);

    Host.Failing.clear();
    StartEasy();  // the start command is still there and works the next time
    EXPECT_EQ(Run.Shown, 1);
}

TEST_F(TestRunTest, AnswerSoundFailingEndsTheAcceptSilently)
{
    Host.Failing = {"PlayAnswerSound(wrong)"};
    StartEasy();
    Run.SelectAnswer(CorrectOption(20) % 3 + 1);
    EXPECT_NO_THROW(Run.Accept());
    EXPECT_EQ(Run.WrongCount, 1);
    EXPECT_EQ(Run.WrongBar, 1);
    EXPECT_FALSE(Run.AcceptEnabled);
    EXPECT_TRUE(Run.AnswersEnabled);
    EXPECT_TRUE(Run.HintVisible);
}

TEST_F(TestRunTest, StartMusicFailingAtRestartIsIgnored)
{
    Host.Failing = {"StartMusic"};
    StartEasy();
    EXPECT_NO_THROW(Run.Restart());
    EXPECT_EQ(Run.Status, rsNotFinished);
    EXPECT_TRUE(Run.LevelChoiceEnabled);
    EXPECT_EQ(Host.Effects().back(), "StartMusic");
}

// Each guard keeps its operation from acting twice or out of turn.
TEST_F(TestRunTest, GuardsKeepOperationsFromActingOutOfTurn)
{
    // Restart before the first start: not available, so the chosen level and the status stay
    // and the music is not started again.
    Run.ChooseLevel(lvEasy);
    Run.Restart();
    EXPECT_EQ(Run.Level, lvEasy);
    EXPECT_EQ(Run.Status, rsNotStarted);
    EXPECT_FALSE(Run.LevelChoiceEnabled);
    EXPECT_TRUE(Host.Effects().empty());

    StartEasy();
    const int wrong = CorrectOption(20) % 3 + 1;
    Run.SelectAnswer(wrong);
    Run.Accept();
    // A second accept of the same answer counts nothing and plays nothing.
    Run.Accept();
    EXPECT_EQ(Run.WrongCount, 1);
    EXPECT_EQ(Run.WrongBar, 1);
    EXPECT_EQ(Run.CorrectCount, 0);
    // After the accept the options are closed: another click changes neither the selection nor
    // the judged answer, which a further accept would otherwise count as correct.
    Run.SelectAnswer(CorrectOption(20));
    EXPECT_EQ(Run.Selected, wrong);
    Run.Accept();
    EXPECT_EQ(Run.CorrectCount, 0);
    EXPECT_EQ(Run.CorrectBar, 0);
    EXPECT_EQ(Host.Effects(), (std::vector<std::string>{"StopMusic", "PlayAnswerSound(wrong)"}));
}

// Only the chosen option's own flag line counts, and only when it is exactly "1": files with
// several "1" flags, with none, and empty files are judged option by option.
struct TFlagCase {
    const char* Name;
    std::string FileText;
    std::array<bool, 3> Correct;  // the judgement for options 1, 2 and 3
};

void PrintTo(const TFlagCase& flagCase, std::ostream* out)
{
    *out << flagCase.Name;
}

class FlagJudgementTest : public TestRunTest, public ::testing::WithParamInterface<TFlagCase> {};

TEST_P(FlagJudgementTest, OnlyTheChosenOptionsFlagCounts)
{
    for (int32_t n = 0; n <= 20; ++n)
        WriteBytes(QuestionFileName(ExeDir.Path(), lvEasy, n), GetParam().FileText);
    StartEasy();
    for (int option = 1; option <= 3; ++option) {
        const int32_t correctBefore = *Run.CorrectCount;
        const int32_t wrongBefore = *Run.WrongCount;
        Run.SelectAnswer(option);
        Run.Accept();
        const bool correct = GetParam().Correct[static_cast<std::size_t>(option - 1)];
        EXPECT_EQ(*Run.CorrectCount, correctBefore + (correct ? 1 : 0)) << "option " << option;
        EXPECT_EQ(*Run.WrongCount, wrongBefore + (correct ? 0 : 1)) << "option " << option;
        Run.KeyPressed(13);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagJudgementTest,
    ::testing::Values(
        TFlagCase{"FirstTwoMarked", "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n1\r\nC\r\n0\r\n", {true, true, false}},
        TFlagCase{"AllMarked", "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n1\r\nC\r\n1\r\n", {true, true, true}},
        TFlagCase{"LastTwoMarked", "Q\r\n\r\n\r\nA\r\n0\r\nB\r\n1\r\nC\r\n1", {false, true, true}},
        TFlagCase{"NoneMarked", "Q\r\n\r\n\r\nA\r\n0\r\nB\r\n0\r\nC\r\n0\r\n", {false, false, false}},
        TFlagCase{"MarksNotExactlyOne", "Q\r\n\r\n\r\n1\r\n1 \r\n1\r\n01\r\n1\r\n1\r\n", {false, false, true}},
        TFlagCase{"EmptyFile", "", {false, false, false}},
        TFlagCase{"CutShortBeforeTheLastFlag", "Q\r\n\r\n\r\nA\r\n1\r\nB\r\n1\r\nC", {true, true, false}}),
    [](const ::testing::TestParamInfo<TFlagCase>& info) { return std::string(info.param.Name); });

// What the run keeps for the journal's answers rows: each shown question's file and the
// fingerprint of the bytes it read, the option accepted and its verdict. The selection carried
// over from the question before counts as that question's answer, and a test finished before its
// last answer leaves that question without one.
TEST_F(TestRunTest, AskedKeepsEachShownQuestionAndItsAcceptedAnswer)
{
    // Question 20 gets bytes of its own, with a line past the ninth, which the test shows as it
    // shows any other: only the fingerprint tells it from its earlier text.
    const std::string edited = "Q20\r\n\r\n\r\nA\r\n0\r\nB\r\n0\r\nC\r\n1\r\nnote\r\n";
    WriteBytes(QuestionFileName(ExeDir.Path(), lvEasy, 20), edited);
    StartEasy();
    const std::array<TAskedQuestion, 21> empty{};
    EXPECT_EQ(Run.Asked[1].Number, 20);
    EXPECT_EQ(Run.Asked[1].Fingerprint, QuestionFingerprint(edited));
    EXPECT_EQ(Run.Asked[1].Chosen, 0);
    EXPECT_TRUE(std::equal(Run.Asked.begin() + 2, Run.Asked.end(), empty.begin() + 2));

    AnswerAndGoOn(true);  // question 20: option 3
    // Question 19 (option 2 correct), accepted without a new click: option 3 carried over.
    Run.Accept();
    Run.KeyPressed(13);
    for (int i = 3; i < 20; ++i)
        AnswerAndGoOn(i % 2 == 0);
    ASSERT_EQ(Run.Shown, 20);
    Run.KeyPressed(U'x');  // finished before the twentieth answer

    EXPECT_EQ(Run.Asked[1], (TAskedQuestion{20, QuestionFingerprint(edited), 3, true}));
    const std::string q19 = ReadBytes(QuestionFileName(ExeDir.Path(), lvEasy, 19));
    EXPECT_EQ(Run.Asked[2], (TAskedQuestion{19, QuestionFingerprint(q19), 3, false}));
    int correct = 0;
    for (int slot = 1; slot <= 20; ++slot) {
        const TAskedQuestion& asked = Run.Asked[static_cast<std::size_t>(slot)];
        EXPECT_EQ(asked.Number, 21 - slot) << slot;
        EXPECT_EQ(asked.Fingerprint.size(), 12u) << slot;
        correct += asked.Correct ? 1 : 0;
    }
    EXPECT_EQ(Run.Asked[20].Chosen, 0);
    EXPECT_EQ(correct, *Run.CorrectCount);

    // The twentieth answer accepted after the finish counts, as it counts in the counts.
    Run.SelectAnswer(CorrectOption(1));
    Run.Accept();
    EXPECT_EQ(Run.Asked[20], (TAskedQuestion{1, Run.Asked[20].Fingerprint, CorrectOption(1), true}));

    // The next start begins a new record.
    Run.Restart();
    StartEasy();
    EXPECT_TRUE(std::equal(Run.Asked.begin() + 2, Run.Asked.end(), empty.begin() + 2));
}

// A question whose file could not be read was never shown: its place in the record stays with the
// question still on display, which may be accepted again.
TEST_F(TestRunTest, AskedSkipsAQuestionThatCouldNotBeRead)
{
    RemoveQuestion(19);
    StartEasy();
    EXPECT_THROW(AnswerAndGoOn(true), EFileError);  // question 20; the Enter fails to read 19
    EXPECT_EQ(Run.Shown, 1);
    EXPECT_EQ(Run.Asked[2].Number, -1);
    Run.SelectAnswer(1);
    Run.Accept();  // question 20 again
    EXPECT_EQ(Run.Asked[1].Number, 20);
    EXPECT_EQ(Run.Asked[1].Chosen, 1);
    Run.KeyPressed(13);  // question 18
    EXPECT_EQ(Run.Asked[2].Number, 18);
}

// Without a level no file is read: the places are there, with no file.
TEST_F(TestRunTest, AskedWithoutALevelNamesNoFile)
{
    Run.StartEnabled = true;
    Run.SetRandomSource(std::make_unique<TScriptedRandom>(Descending()));
    Run.Start();
    EXPECT_EQ(Run.Asked[1], TAskedQuestion{});
}
