// The results report of a school year: 30 computers of a lab, a class at each, a test a school day
// or so, about 200,000 answer rows. The folder is laid out once; the whole report (reading the
// journal, the item statistics and the HTML page) must take well under 2 s on the build machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/AnswerRecord.h"
#include "core/Cp1251.h"
#include "core/Grade.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/Sha256.h"
#include "results/HtmlReport.h"
#include "results/ItemStatistics.h"
#include "results/ResultsData.h"

namespace {

namespace fs = std::filesystem;

// 30 computers × 170 days × 2 tests make 10,200 tests. At 20 answer rows each, that is 204,000
// rows.
constexpr int Computers = 30;
constexpr int SchoolDays = 170;
constexpr int TestsPerComputerAndDay = 2;  // two lessons a day use the lab, each takes one test a seat

class TSchoolYear {
public:
    // The folder name comes from std::random_device. The shuffles and right-or-wrong draws use a
    // fixed seed, so every run lays out the same data.
    TSchoolYear()
    {
        std::random_device seed;
        FPath = (fs::temp_directory_path() / ("rotanik-results-bench-" + std::to_string(seed()))).string() + "/";
        fs::create_directories(FPath + "Results");
        std::mt19937 random(20260901);
        // The banks: four levels of 21 questions; a few of them edited in the middle of the year.
        std::array<std::array<std::string, 21>, 4> before{}, after{};
        for (const TLevel level : AllLevels) {
            fs::create_directory(FPath + LevelInfo(level).Folder);
            for (int n = 0; n <= 20; ++n) {
                const std::string text = Question(level, n, "");
                before[level][n] = QuestionFingerprint(text);
                // Questions 3, 10 and 17 of each level are edited. The files on disk hold the
                // edited text, while rows from the first half of the year carry the old
                // fingerprint, so those questions appear under two fingerprints.
                const std::string edited = n % 7 == 3 ? Question(level, n, " (виправлено)") : text;
                after[level][n] = QuestionFingerprint(edited);
                Write(QuestionFileName(FPath, level, n), edited);
            }
        }
        for (int computer = 0; computer < Computers; ++computer) {
            const std::string name = "pc" + std::to_string(computer + 1);
            // Each file starts with the UTF-8 byte order mark, then its header line.
            std::string journal = "\xEF\xBB\xBF" + JournalHeader() + "\r\n";
            std::string answers = "\xEF\xBB\xBF" + AnswersHeader() + "\r\n";
            for (int day = 0; day < SchoolDays; ++day) {
                for (int lesson = 0; lesson < TestsPerComputerAndDay; ++lesson) {
                    // The level rotates with day + lesson, so a day's two tests use neighbouring
                    // levels.
                    const TLevel level = AllLevels[static_cast<std::size_t>((day + lesson) % 4)];
                    // The number computer × 3 + lesson makes names differ by computer: pc1 has
                    // students 0 and 1, pc2 has 3 and 4. Lesson 0 is class 5-Б and lesson 1 is
                    // 6-Б.
                    const std::string student = "Учень " + std::to_string(computer * 3 + lesson) + " Прізвище, " +
                                                std::to_string(5 + lesson) + "-Б";
                    // 21 school days a month from September to May.
                    const int month = day / 21;
                    char time[40];
                    // Month 0 gives (8 + 0) % 12 + 1 = 9, and month 4 wraps to 1, where the year
                    // also moves on. The day of month runs from 1 to 21, the hour is 9 or 11, and
                    // the minute is the computer's index.
                    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:00+02:00", month < 4 ? 2026 : 2027,
                                  (8 + month) % 12 + 1, 1 + day % 21, 9 + lesson * 2, computer);
                    std::vector<int> numbers(21);
                    for (int n = 0; n <= 20; ++n)
                        numbers[n] = n;
                    std::shuffle(numbers.begin(), numbers.end(), random);
                    // k = (computer × 7 + lesson × 13) % 30 runs from 0 to 29, so ability runs
                    // from 0.35 to 0.93. Computer 1 at lesson 0 has k = 7 and ability about 0.49.
                    const double ability = 0.35 + 0.6 * ((computer * 7 + lesson * 13) % 30) / 30.0;
                    int correct = 0, wrong = 0;
                    std::string rows;
                    // Only 20 of the 21 shuffled questions are asked; the last number is left out.
                    for (int position = 1; position <= 20; ++position) {
                        const int n = numbers[static_cast<std::size_t>(position - 1)];
                        TAnswerRecord answer;
                        answer.Time = time;
                        answer.Computer = name;
                        answer.Login = "uchen";
                        answer.Student = student;
                        answer.Level = Cp1251ToUtf8(LevelInfo(level).Caption);
                        answer.Position = position;
                        answer.File = LevelInfo(level).Prefix + std::to_string(n) + ".tx";
                        // Days 0 to 84 carry the pre-edit fingerprints.
                        answer.Fingerprint = day < SchoolDays / 2 ? before[level][n] : after[level][n];
                        const bool right = std::uniform_real_distribution<>(0, 1)(random) < ability;
                        // The right option n % 3 + 1 matches the flag Question sets. (n + 1) % 3 +
                        // 1 always differs from it: for n = 4 the right option is 2 and the wrong
                        // one is 3.
                        answer.Chosen = right ? n % 3 + 1 : (n + 1) % 3 + 1;
                        answer.Correct = right;
                        correct += right;
                        wrong += !right;
                        rows += FormatAnswerLine(answer);
                    }
                    TJournalRecord record;
                    record.Time = time;
                    record.Computer = name;
                    record.Login = "uchen";
                    record.Level = Cp1251ToUtf8(LevelInfo(level).Caption);
                    record.Correct = correct;
                    record.Wrong = wrong;
                    record.Grade = *GradeFor(correct);
                    record.Seconds = 400;
                    record.Student = student;
                    journal += FormatJournalLine(record);
                    answers += rows;
                    ++FTests;
                }
            }
            // Each computer gets one journal and one answers file, all under the login "uchen".
            Write(FPath + "Results/" + JournalFileName(name, "uchen"), journal);
            Write(FPath + "Results/" + AnswersFileName(name, "uchen"), answers);
        }
    }
    ~TSchoolYear() { fs::remove_all(FPath); }

    const std::string& Path() const { return FPath; }
    std::string Results() const { return FPath + "Results"; }
    long Tests() const { return FTests; }

private:
    // The question line is followed by two empty lines, filling the three text lines. Then come
    // three options, the one numbered n % 3 + 1 flagged 1, the same rule the answer rows use.
    static std::string Question(TLevel level, int n, const std::string& edit)
    {
        std::string text = Utf8ToCp1251("Питання " + std::to_string(n) + " рівня " +
                                        Cp1251ToUtf8(LevelInfo(level).Caption) + edit)
                               .Bytes +
                           "\r\n\r\n\r\n";
        for (int k = 1; k <= 3; ++k)
            text += Utf8ToCp1251("Варіант " + std::to_string(k)).Bytes + "\r\n" + (k == n % 3 + 1 ? "1" : "0") + "\r\n";
        return text;
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    std::string FPath;
    long FTests = 0;
};

// The school year is laid out on the first call and shared by the benchmarks below.
const TSchoolYear& Year()
{
    static const TSchoolYear year;
    return year;
}

void BM_LoadSchoolYear(benchmark::State& state)
{
    for (auto _ : state) {
        results::TResults loaded = results::LoadResults(Year().Results());
        benchmark::DoNotOptimize(loaded);
    }
    // The counters put each timing beside the data size: 10,200 tests and 204,000 rows.
    state.counters["tests"] = static_cast<double>(Year().Tests());
    state.counters["answer rows"] = static_cast<double>(Year().Tests() * 20);
}
BENCHMARK(BM_LoadSchoolYear)->Unit(benchmark::kMillisecond);

void BM_ItemStatisticsOfSchoolYear(benchmark::State& state)
{
    // Loading happens once outside the loop, so only the statistics are timed.
    const results::TResults loaded = results::LoadResults(Year().Results());
    for (auto _ : state) {
        std::vector<results::TItemStats> items = results::ItemStatistics(loaded.Tests, loaded.Versions);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_ItemStatisticsOfSchoolYear)->Unit(benchmark::kMillisecond);

// What "rotanik-bank report" does, start to end but for the write: read everything, filter,
// count, and make the page with every question's text read from the bank.
void BM_WholeReportOfSchoolYear(benchmark::State& state)
{
    // Keeps the last page's size for the page KB counter.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const results::TResults loaded = results::LoadResults(Year().Results());
        // The filter options are value-initialized with {}.
        const std::vector<results::TTest> tests = results::FilterTests(loaded.Tests, {});
        const std::string html = results::HtmlReport({loaded, tests, {}, Year().Path(), Year().Results(), ""});
        bytes = html.size();
        benchmark::DoNotOptimize(html);
    }
    state.counters["page KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_WholeReportOfSchoolYear)->Unit(benchmark::kMillisecond);

}  // namespace
