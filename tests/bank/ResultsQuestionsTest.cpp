// rotanik-bank results --questions and report: the item statistics as a table and as JSON for
// scripts, the HTML report written, and forged rows named apart in every report.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "ResultsFixture.h"

using namespace banktest;
using namespace resultstest;

namespace {

// The search resumes at at + 1, so overlapping matches are counted too.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Ten tests of one level, each at its own computer, with the same answers: every question is too
// easy, and nothing separates anybody.
std::vector<TTestRows> TenAlike()
{
    // Only Time and Computer are set; every other field keeps TTestRows' defaults, so all ten
    // tests give the same answers.
    std::vector<TTestRows> tests;
    for (int t = 0; t < 10; ++t) {
        TTestRows test;
        // Each test gets a different day, so a --since filter can keep just the later part of
        // them.
        test.Time = "2026-12-1" + std::to_string(t) + "T09:00:00+02:00";
        // A separate computer per test sends each test to its own journal and answers files.
        test.Computer = "pc" + std::to_string(t);
        tests.push_back(test);
    }
    return tests;
}

// A bank folder with a Results folder added; without that folder, report refuses to run, as the
// last test shows.
struct TResultsFolder : TBankFolder {
    TResultsFolder() { fs::create_directory(*this / "Results"); }

    void Write(const std::vector<TTestRows>& tests) const
    {
        for (const TTestRows& test : tests) {
            Add("Results/" + test.JournalFile(), JournalHeader(), {test.JournalLine()});
            Add("Results/" + test.AnswersFile(), AnswersHeader(), test.AnswerLines());
        }
    }

    // Appends the lines to a results file; when ReadBytes gives nothing, the file first gets the
    // Bom and a header line, so later calls add rows under that one header.
    void Add(const std::string& file, const std::string& header, const std::vector<std::string>& lines) const
    {
        std::string bytes = ReadBytes(*this / file);
        if (bytes.empty())
            bytes = Bom + header + "\r\n";
        WriteBytes(*this / file, bytes + Joined(lines));
    }
};

}  // namespace

TEST(ResultsQuestions, JsonKeepsTheKeysScriptsRelyOn)
{
    TResultsFolder folder;
    folder.Write(TenAlike());
    // The status and an empty Err show the command ran with no warnings.
    const TRun run = folder.Run({"results", "--questions", "--json"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::string first = "{\"questions\": [\n{\"level\": \"Легкі\", \"file\": \"nuz0.tx\", \"fingerprint\": \"" +
                              TTestRows::Fingerprint("nuz0.tx") +
                              "\", \"answers\": 10, \"facility\": 100.0, \"discrimination\": null, \"chosen\": [10, 0, "
                              "0], \"flags\": [\"занадто легке\"]},\n";
    EXPECT_TRUE(run.Out.starts_with(first)) << run.Out;
    EXPECT_TRUE(run.Out.ends_with("\"chosen\": [0, 10, 0], \"flags\": [\"занадто легке\"]}\n]}\n")) << run.Out;
    // Twenty question entries, one per question the tests answered.
    EXPECT_EQ(Count(run.Out, "\"level\""), 20u);

    // Fewer than ten answers: figures, and no flag.
    const TRun since = folder.Run({"results", "--questions", "--json", "--since", "2026-12-15"});
    // After the --since filter, five answers remain; with fewer than ten, the figures still appear
    // but no flag is set.
    EXPECT_NE(since.Out.find("\"answers\": 5, \"facility\": 100.0, \"discrimination\": null, \"chosen\": [5, 0, 0], "
                             "\"flags\": []}"),
              std::string::npos)
        << since.Out;
    // Another level: none of its questions was answered.
    EXPECT_EQ(folder.Run({"results", "--questions", "--json", "--level", "Vus"}).Out, "{\"questions\": []}\n");
}

TEST(ResultsQuestions, TheTableSaysWhatTheFiguresAndFlagsMean)
{
    TResultsFolder folder;
    std::vector<TTestRows> tests = TenAlike();
    // One test leaves its first question unanswered: 9 of 10 chose option 1, so facility is 90,0,
    // and the unanswered one is counted in its own column.
    tests[0].Choices[0] = '-';  // one left without an answer
    folder.Write(tests);
    const TRun run = folder.Run({"results", "--questions"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Тестів: 10, з них зі збереженими відповідями: 10.\n\n"
                           "Рівень  Файл      Відбиток      Відповідей  Легкість, %  Розрізнення   1   2   3  Без відп.  "
                           "Позначки\n"
                           "Легкі   nuz0.tx   " +
                           TTestRows::Fingerprint("nuz0.tx") +
                           "          10         90,0            —   9   0   0          1  занадто легке\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\nЗанадто легке: Правильно відповідають майже всі"), std::string::npos);
    // The legend lists only the flags that appear in the table.
    EXPECT_EQ(run.Out.find("Можливо, хибний ключ:"), std::string::npos);  // only the flags that occur
}

TEST(ResultsQuestions, ForgedRowsAreMarkedApartInEveryReport)
{
    TResultsFolder folder;
    std::vector<TTestRows> tests = TenAlike();
    folder.Write(tests);
    // At pc0, olena writes a twelve for taras into her own files.
    TTestRows forged = tests[0];
    // The copy keeps tests[0]'s computer but carries another login and a later time, then goes
    // into tests[0]'s own files through Add.
    forged.Login = "taras";
    forged.Time = "2026-12-20T09:00:00+02:00";
    folder.Add("Results/" + tests[0].JournalFile(), JournalHeader(), {forged.JournalLine()});
    folder.Add("Results/" + tests[0].AnswersFile(), AnswersHeader(), forged.AnswerLines());

    const std::string marked =
        "Увага: чужі або підроблені рядки — 21 (не враховано). Програма пише кожен тест лише у файл свого "
        "комп'ютера й користувача, тож ці рядки дописано вручну:\n"
        "  pc0_olena.answers.csv:22–41 — у рядку комп'ютер «pc0» і користувач «taras», тож його місце — у файлі "
        "pc0_taras.answers.csv\n"
        "  pc0_olena.csv:3  20.12.2026 09:00, Легкі, оцінка 12 — у рядку комп'ютер «pc0» і користувач «taras», тож "
        "його місце — у файлі pc0_taras.csv\n";
    const TRun table = folder.Run({"results"});
    EXPECT_EQ(table.Status, 0);
    EXPECT_EQ(table.Out.find("taras  "), std::string::npos) << table.Out;  // not among the tests
    // The forged twelve is left out: the level still counts 10 tests.
    EXPECT_NE(table.Out.find("Легкі                     10           12,00"), std::string::npos) << table.Out;
    // The table ends with the warning; csv and the question JSON print the same warning on Err,
    // keeping Out clean for scripts.
    EXPECT_TRUE(table.Out.ends_with("\n\n" + marked)) << table.Out;

    const TRun csv = folder.Run({"results", "--csv"});
    EXPECT_EQ(csv.Out.find("taras"), std::string::npos);
    EXPECT_EQ(csv.Err, marked);

    const TRun questions = folder.Run({"results", "--questions", "--json"});
    EXPECT_NE(questions.Out.find("\"answers\": 10,"), std::string::npos);
    EXPECT_EQ(questions.Err, marked);

    const std::string report = folder.Path() + "звіт.html";
    const TRun html = folder.Run({"report", "--html", report});
    EXPECT_EQ(html.Status, 0) << html.Err;
    EXPECT_NE(html.Out.find("Увага: чужих або підроблених рядків — 21; їх не враховано"), std::string::npos);
    const std::string page = ReadBytes(report);
    // The page shows the forged rows as two entries, matching the two lines of the warning.
    EXPECT_EQ(Count(page, "<tr class=\"forged\">"), 2u);
    EXPECT_NE(page.find("<b class=\"tests\">10</b>"), std::string::npos);
}

TEST(ReportCommand, WritesThePageAndSaysWhatItHolds)
{
    TResultsFolder folder;
    folder.FillAll();
    folder.Write(TenAlike());
    const std::string report = folder.Path() + "звіт.html";
    // The --html=path form, filtered by level and start day, keeps five of the ten tests and the
    // level's 20 questions.
    const TRun run = folder.Run({"report", "--html=" + report, "--level", "Легкі", "--since", "15.12.2026"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Звіт записано: " + report +
                           "\nУ ньому 5 тестів і 20 питань, з них потребують уваги: 0. Відкрийте файл у браузері; "
                           "його можна й надрукувати.\n");
    const std::string page = ReadBytes(report);
    EXPECT_NE(page.find("<dt>Період</dt><dd>з 15.12.2026</dd><dt>Рівень</dt><dd>Легкі</dd>"), std::string::npos);
    // The bank's files are not the versions the tests read: each question says it has changed.
    EXPECT_EQ(Count(page, "Питання змінилося відтоді"), 20u);

    // A path inside a folder that does not exist cannot be written, so the command exits with 1.
    const TRun failed = folder.Run({"report", "--html", folder.Path() + Native("no/such/звіт.html")});
    EXPECT_EQ(failed.Status, 1);
    EXPECT_NE(failed.Err.find("не вдалося записати звіт"), std::string::npos) << failed.Err;

    // Removing the Results folder turns the journal off, and report refuses to run.
    fs::remove_all(folder / "Results");
    const TRun off = folder.Run({"report", "--html", report});
    EXPECT_EQ(off.Status, 1);
    EXPECT_NE(off.Err.find("журнал результатів вимкнено"), std::string::npos);
}
