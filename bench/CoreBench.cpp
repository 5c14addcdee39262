// Speed of the core's file work and of a whole test run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/Cp1251.h"
#include "core/ProgIni.h"
#include "core/Questions.h"
#include "core/TestRun.h"

namespace {

// A program folder with a complete easy bank and a prog.ini, made once for all benchmarks.
class TBenchFolder {
public:
    // mkdtemp replaces the XXXXXX and creates the folder, and the folder name ends in "/" so other
    // names can be appended. Without the folder no benchmark can run, so failure aborts. Files 0
    // to 20 make a complete easy bank, and prog.ini is written with CR LF line ends.
    TBenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rotanik-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        FPath = pattern + "/";
        // Made before any question file is written, since std::ofstream creates no missing
        // folders.
        std::filesystem::create_directory(FPath + "Nuz");
        for (int32_t n = 0; n <= 20; ++n)
            Write(QuestionFileName(FPath, lvEasy, n), QuestionText(n));
        Write(FPath + "prog.ini", "[NUMBERS]\r\nNumber1=21\r\nNumber2=0\r\nNumber3=0\r\nNumber4=0\r\n"
                                  "[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=$argon2id$v=19$m=65536,"
                                  "t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNo\r\n");
    }
    // The only object is the static in Folder(), so the folder is removed at program exit.
    ~TBenchFolder() { std::filesystem::remove_all(FPath); }
    const std::string& Path() const { return FPath; }

private:
    // There are three question lines, then three options, each followed by a "1" or "0" line. n %
    // 3 picks the option flagged 1: for n = 7 it is the second. The flags and CR LF are ASCII, so
    // they need no conversion.
    static std::string QuestionText(int32_t n)
    {
        const std::string flags[3] = {n % 3 == 0 ? "1" : "0", n % 3 == 1 ? "1" : "0",
                                      n % 3 == 2 ? "1" : "0"};
        return Utf8ToCp1251("Яка з наведених рослин належить до родини складноцвітих,\r\n"
                            "якщо врахувати будову її суцвіття\r\n"
                            "та форму листків?\r\n"
                            "Соняшник однорічний\r\n").Bytes +
               flags[0] + "\r\n" + Utf8ToCp1251("Картопля бульбоносна\r\n").Bytes + flags[1] +
               "\r\n" + Utf8ToCp1251("Пшениця м'яка\r\n").Bytes + flags[2] + "\r\n";
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps CR LF as written. The temporary stream closes, and so flushes, at the
        // end of the statement.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string FPath;
};

// The folder is built on the first call and shared by all benchmarks.
const TBenchFolder& Folder()
{
    static const TBenchFolder folder;
    return folder;
}

// Every callback does nothing, so a run makes no sound and shows no window.
class TQuietHost : public TTestRunHost {
public:
    void StopMusic() override {}
    void StartMusic() override {}
    void PlayAnswerSound(bool) override {}
    void ShowWarning(const std::string&) override {}
    void ShowResults(bool) override {}
};

// This is the raw floor of open, one read and close on the same file that BM_ReadQuestionFile
// parses. The difference between the two is the parsing cost.
void BM_BareOpenReadClose(benchmark::State& state)
{
    const std::string name = QuestionFileName(Folder().Path(), lvEasy, 7);
    char buffer[4096];
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_BareOpenReadClose);

void BM_ReadQuestionFile(benchmark::State& state)
{
    const std::string name = QuestionFileName(Folder().Path(), lvEasy, 7);
    for (auto _ : state) {
        TQuestion question = ReadQuestionFile(name);
        benchmark::DoNotOptimize(question);
    }
}
BENCHMARK(BM_ReadQuestionFile);

void BM_WholeTestRun(benchmark::State& state)
{
    TQuietHost host;
    for (auto _ : state) {
        // A new run each iteration, so every iteration covers a whole test from level choice to
        // the last question.
        TTestRun run(host, Folder().Path());
        run.Indicator = 1;
        run.AcceptEnabled = false;
        run.ClockRunning = false;
        run.ChooseLevel(lvEasy);
        run.Start();
        for (int question = 1; question <= QuestionsPerRun; ++question) {
            // The chosen answer cycles 2, 3, 1 over the questions, and 13 is the Enter key code
            // that moves on.
            run.SelectAnswer(question % 3 + 1);
            run.Accept();
            run.Tick();
            run.KeyPressed(13);
        }
        benchmark::DoNotOptimize(run.CorrectCount);
    }
}
BENCHMARK(BM_WholeTestRun);

void BM_ProgIniCounterUpdate(benchmark::State& state)
{
    // Each iteration reads, adds one and writes back, so the counter in the file grows by one per
    // iteration.
    const TProgIni ini(Folder().Path() + "prog.ini");
    for (auto _ : state) {
        const int32_t next = ini.ReadNumber("NUMBERS", "Number1", 0) + 1;
        ini.WriteNumber("NUMBERS", "Number1", next);
    }
}
BENCHMARK(BM_ProgIniCounterUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
