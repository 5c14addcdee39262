#include "core/TestRun.h"

#include <chrono>
#include <random>

#include "core/Cp1251.h"
#include "core/Sha256.h"

namespace {

constexpr char32_t EnterKey = 13;

std::string Cp1251(std::string_view utf8) { return Utf8ToCp1251(utf8).Bytes; }

class TClockSeededRandom : public TRandomSource {
public:
    void Seed() override
    {
        const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        FEngine.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
    }

    int32_t Next(int32_t upperBound) override
    {
        std::uniform_int_distribution<int32_t> pick(0, upperBound - 1);
        return pick(FEngine);
    }

private:
    std::mt19937 FEngine;
};

}  // namespace

const std::string& RunStatusText(TRunStatus status)
{
    static const std::array<std::string, 4> texts{
        Cp1251("Статус  Тест не розпочатий"),
        Cp1251("Статус  Тест розпочатий"),
        Cp1251("Статус  Тест завершено"),
        Cp1251("Статус  Тест Не завершено"),
    };
    return texts.at(static_cast<std::size_t>(status));
}

std::unique_ptr<TRandomSource> MakeClockSeededRandom()
{
    return std::make_unique<TClockSeededRandom>();
}

TTestRun::TTestRun(TTestRunHost& host, std::string exeDir)
    : FHost(host), FExeDir(std::move(exeDir)), FRandom(MakeClockSeededRandom())
{
}

void TTestRun::SetRandomSource(std::unique_ptr<TRandomSource> random)
{
    if (random)
        FRandom = std::move(random);
}

void TTestRun::ChooseLevel(TLevel level)
{
    if (!LevelChoiceEnabled)
        return;
    Level = level;
    LevelChoiceEnabled = false;
    StartEnabled = true;
}

void TTestRun::Start()
{
    if (!StartEnabled)
        return;
    Status = rsStarted;
    FHost.FieldsChanged();
    FHost.StopMusic();  // a failure ends the start here and reaches the window's error report
    RestartEnabled = true;
    StartEnabled = false;
    ClockRunning = true;
    AcceptEnabled = true;
    EditorEnabled = false;
    InfoEnabled = false;
    CorrectCount = 0;
    WrongCount = 0;
    AnswersEnabled = true;
    DrawOrder();
    Position = 1;
    Asked = {};
    ReadCurrent(1);  // a missing question file ends the start here; Shown keeps its old value
    Shown = 1;
    NoteShown();
}

void TTestRun::SelectAnswer(int option)
{
    if (!AnswersEnabled || option < 1 || option > 3)
        return;
    Selected = option;
}

void TTestRun::Accept()
{
    if (!AcceptEnabled)
        return;
    ClockRunning = false;
    if (Selected == 0) {
        FHost.FieldsChanged();
        static const std::string noAnswer = Cp1251("Необхідно вибрати відповідь");
        FHost.ShowWarning(noAnswer);
        return;
    }
    AcceptEnabled = false;
    HintVisible = true;
    const bool correct =
        Selected >= 1 && Selected <= 3 && Current.Correct[static_cast<std::size_t>(Selected - 1)];
    if (correct) {
        ++CorrectBar;
        CorrectCount = CorrectCount.value_or(0) + 1;
    } else {
        ++WrongBar;
        WrongCount = WrongCount.value_or(0) + 1;
    }
    if (Shown >= 1 && Shown <= QuestionsPerRun) {
        Asked[static_cast<std::size_t>(Shown)].Chosen = Selected;
        Asked[static_cast<std::size_t>(Shown)].Correct = correct;
    }
    FHost.FieldsChanged();
    try {
        FHost.PlayAnswerSound(correct);
    } catch (...) {
        // A sound that cannot play ends the accept silently: the answer is counted, but the
        // options stay selectable.
        return;
    }
    AnswersEnabled = false;
}

void TTestRun::KeyPressed(char32_t character)
{
    if (Shown == QuestionsPerRun) {
        Finish();
        return;
    }
    if (character != EnterKey || AcceptEnabled)
        return;
    // Failed reads leave Position ahead of Shown, so Position can reach the last slot before
    // twenty questions were shown. There is no further question to show then: the test ends
    // here as it would after the twentieth, instead of reading outside the drawn order.
    if (Position >= QuestionsPerRun) {
        Finish();
        return;
    }
    ClockRunning = true;
    AnswersEnabled = true;
    AcceptEnabled = true;
    HintVisible = false;
    ++Position;
    ReadCurrent(Position);  // a missing file leaves the previous question on display
    ++Shown;
    NoteShown();
}

void TTestRun::Tick()
{
    if (!ClockRunning)
        return;
    ++Indicator;
    if (Indicator == IndicatorLimit) {
        ClockRunning = false;
        FHost.FieldsChanged();
        FHost.ShowResults(false);
    }
}

void TTestRun::Restart()
{
    if (!RestartEnabled)
        return;
    if (Status != rsFinished)
        Status = rsNotFinished;
    Level.reset();
    LevelChoiceEnabled = true;
    EditorEnabled = true;
    InfoEnabled = true;
    CorrectBar = 0;
    WrongBar = 0;
    CorrectCount = 0;
    WrongCount = 0;
    HintVisible = false;
    AnswersEnabled = false;
    Indicator = 1;
    ClockRunning = false;
    FHost.FieldsChanged();
    try {
        FHost.StartMusic();
    } catch (...) {
        // No music is no reason to keep the student from the next test.
    }
}

void TTestRun::DrawOrder()
{
    FRandom->Seed();
    for (int32_t slot = 1; slot <= QuestionsPerRun; ++slot) {
        for (;;) {
            const int32_t r = FRandom->Next(QuestionNumbersDrawn);
            bool taken = false;
            for (int32_t earlier = 1; earlier < slot; ++earlier)
                taken = taken || Drawn[static_cast<std::size_t>(earlier)] == r;
            if (!taken) {
                Drawn[static_cast<std::size_t>(slot)] = r;
                break;
            }
        }
    }
}

void TTestRun::ReadCurrent(int32_t slot)
{
    FLastRead = TAskedQuestion();
    if (!Level)
        return;
    const int32_t number = Drawn[static_cast<std::size_t>(slot)];
    std::string bytes;
    Current = ReadQuestionFile(QuestionFileName(FExeDir, *Level, number), bytes);
    FLastRead.Number = number;
    FLastRead.Fingerprint = QuestionFingerprint(bytes);
}

void TTestRun::NoteShown()
{
    if (Shown >= 1 && Shown <= QuestionsPerRun)
        Asked[static_cast<std::size_t>(Shown)] = FLastRead;
}

void TTestRun::Finish()
{
    Status = rsFinished;
    FHost.FieldsChanged();
    FHost.ShowResults(true);
}
