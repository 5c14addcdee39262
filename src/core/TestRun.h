#pragma once
// The test run engine: everything a test run holds and every operation the main window triggers.
// It has no window of its own; the few outward effects go through TTestRunHost.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Questions.h"

enum TRunStatus : int { rsNotStarted, rsStarted, rsFinished, rsNotFinished };

// The status-bar text of a status, Windows-1251 ("Статус  Тест не розпочатий" ...).
const std::string& RunStatusText(TRunStatus status);

// What the main window does for the engine. Any call may throw; each operation of TTestRun says
// whether it catches.
class TTestRunHost {
public:
    virtual ~TTestRunHost() = default;
    virtual void StopMusic() = 0;
    virtual void StartMusic() = 0;
    virtual void PlayAnswerSound(bool correct) = 0;
    virtual void ShowWarning(const std::string& text) = 0;  // Windows-1251 text; waits for OK
    virtual void ShowResults(bool modal) = 0;              // modal waits; otherwise returns at once
    // Called before every other host call so the window can show the fields as they are now.
    virtual void FieldsChanged() {}
};

// The engine's source of random numbers; tests put a scripted one in its place.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual void Seed() = 0;                      // called once at every Start
    virtual int32_t Next(int32_t upperBound) = 0; // uniform in 0 .. upperBound - 1
};

// Seeded from a clock.
std::unique_ptr<TRandomSource> MakeClockSeededRandom();

inline constexpr int32_t QuestionsPerRun = 20;
inline constexpr int32_t QuestionNumbersDrawn = 21;  // numbers 0 .. 20
inline constexpr int32_t IndicatorLimit = 489;

// A question as a run asked it, for the journal's answers rows.
struct TAskedQuestion {
    int32_t Number = -1;      // the question file's number; -1 where no file was read (no level)
    std::string Fingerprint;  // QuestionFingerprint of the file's bytes as they were read
    int Chosen = 0;           // the option accepted for it; 0 while none was
    bool Correct = false;     // how that option was judged

    bool operator==(const TAskedQuestion&) const = default;
};

class TTestRun {
public:
    // The fields start at the main window's design-time values; the window's creation handler then
    // sets them to the values after program start.
    TTestRun(TTestRunHost& host, std::string exeDir);

    void SetRandomSource(std::unique_ptr<TRandomSource> random);

    void ChooseLevel(TLevel level);
    void Start();
    void SelectAnswer(int option);  // 1, 2 or 3
    void Accept();
    void KeyPressed(char32_t character);
    void Tick();
    void Restart();

    // The fields, read by the window (and set by its creation handler).
    std::optional<TLevel> Level;
    TRunStatus Status = rsNotStarted;
    std::array<int32_t, QuestionsPerRun + 1> Drawn{};  // slots 1 .. 20; slot 0 unused
    int32_t Position = 0;
    int32_t Shown = 0;
    std::optional<int32_t> CorrectCount;
    std::optional<int32_t> WrongCount;
    int32_t CorrectBar = 0;
    int32_t WrongBar = 0;
    int32_t Indicator = 37;
    bool ClockRunning = true;
    bool AcceptEnabled = true;
    bool AnswersEnabled = true;
    bool HintVisible = true;
    bool LevelChoiceEnabled = true;
    bool StartEnabled = true;
    bool RestartEnabled = true;
    bool EditorEnabled = true;
    bool InfoEnabled = true;
    TQuestion Current;
    int Selected = 0;

    // What this run asked and how each was answered, by place in the run: slot i (1 to 20) is the
    // i-th question shown since the last Start, slot 0 is unused. Kept for the journal only; no
    // operation reads it. An answer accepted again for a question still on display (after a read
    // failed) replaces the one before.
    std::array<TAskedQuestion, QuestionsPerRun + 1> Asked{};

private:
    void DrawOrder();
    void ReadCurrent(int32_t slot);
    void NoteShown();
    void Finish();

    TTestRunHost& FHost;
    std::string FExeDir;
    std::unique_ptr<TRandomSource> FRandom;
    TAskedQuestion FLastRead;  // the question file read last, for NoteShown
};
