// The HTML report's page: what it holds, that nothing from a file can become markup, and that it
// needs nothing from anywhere else. How a browser shows it: check-report-in-browser.py.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "core/Cp1251.h"
#include "core/Sha256.h"
#include "results/HtmlReport.h"

using namespace results;
using namespace resultstest;

namespace {

std::string Cp(std::string_view utf8)
{
    return Utf8ToCp1251(utf8).Bytes;
}

// A question file as the editor stores it: three lines, then each option and its flag.
std::string Question(const std::string& text, int key)
{
    std::string bytes = Cp(text) + "\r\n\r\n\r\n";
    for (int k = 1; k <= 3; ++k)
        bytes += Cp("Варіант " + std::to_string(k)) + "\r\n" + (k == key ? "1" : "0") + "\r\n";
    return bytes;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The article of one question file, from its start to its end.
std::string Article(const std::string& html, const std::string& file)
{
    const std::size_t start = html.find("<article class=\"q");
    std::size_t at = html.find("data-file=\"" + file + "\"", start);
    if (at == std::string::npos)
        return "";
    at = html.rfind("<article", at);
    return html.substr(at, html.find("</article>", at) - at);
}

struct TReportFolder : TJournalFolder {
    std::string Marked = Question("<b>Жирний</b> & «лапки» 'одинарні'", 1);
    std::string Edited = Question("Питання до редагування", 2);

    TReportFolder()
    {
        std::filesystem::create_directory(PathFromUtf8(Path() + "Nuz"));
        WriteBytes(Path() + Native("Nuz/nuz0.tx"), Marked);
        WriteBytes(Path() + Native("Nuz/nuz1.tx"), Question("Питання після редагування", 3));
        std::vector<TTestRows> tests;
        for (int t = 0; t < 12; ++t) {
            TTestRows test;
            test.Time = "2026-12-" + std::to_string(10 + t) + "T09:00:00+02:00";
            test.Computer = "pc" + std::to_string(t);
            test.Login = "uchen";
            test.Student = t == 0 ? "<script>alert(1)</script>, 7-Б" : "Учень " + std::to_string(t) + ", 7-Б";
            test.Choices = t < 6 ? "12312312312312312312" : "22222222222222222222";
            test.Fingerprints["nuz0.tx"] = QuestionFingerprint(Marked);
            test.Fingerprints["nuz1.tx"] = QuestionFingerprint(Edited);
            tests.push_back(test);
        }
        Write(tests);
        // A classmate's twelve, written into pc0's file.
        TTestRows forged = tests[5];
        forged.Time = "2026-12-30T09:00:00+02:00";
        forged.Choices = forged.Keys;
        AddJournal(tests[0].JournalFile(), {forged.JournalLine()});
    }
};

}  // namespace

TEST(HtmlReport, ShowsTheFiguresAndTheQuestionsAsTheBankHoldsThemNow)
{
    TReportFolder folder;
    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), 12u);
    TResultsFilter filter;
    filter.Since = "2026-12-01";
    filter.Level = lvEasy;
    filter.Class = "7-Б";
    const std::vector<TTest> tests = FilterTests(results.Tests, filter);
    const std::string html =
        HtmlReport({results, tests, filter, folder.Path(), folder.Results(), "20.12.2026 10:15"});

    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.ends_with("</html>\n"));
    for (const char* part : {"<dt>Період</dt><dd>з 01.12.2026</dd>", "<dt>Рівень</dt><dd>Легкі</dd>",
                             "<dt>Клас</dt><dd>7-Б</dd>", "<dt>Складено</dt><dd>20.12.2026 10:15</dd>",
                             "<b class=\"tests\">12</b>", "<b class=\"mean\">8,0</b>", "@page { size: A4;",
                             "@media print", "role=\"img\""})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    // Six twelves and six fours: two bars.
    EXPECT_NE(html.find("data-grade=\"12\" data-count=\"6\""), std::string::npos);
    EXPECT_NE(html.find("data-grade=\"4\" data-count=\"6\""), std::string::npos);

    // Today's text and key where the file is the one the tests read; a note where it changed since.
    const std::string same = Article(html, "nuz0.tx");
    EXPECT_NE(same.find("<div class=\"qtext\">&lt;b&gt;Жирний&lt;/b&gt; &amp; «лапки» &#39;одинарні&#39;</div>"),
              std::string::npos)
        << same;
    EXPECT_NE(same.find("<tr class=\"key\"><td class=\"mark\">✓</td><td class=\"option\">1. Варіант 1</td>"),
              std::string::npos)
        << same;
    const std::string edited = Article(html, "nuz1.tx");
    EXPECT_NE(edited.find("Питання змінилося відтоді"), std::string::npos);
    EXPECT_NE(edited.find("Питання після редагування"), std::string::npos);
    EXPECT_EQ(edited.find("qtext"), std::string::npos);  // the figures are not given to today's text
    EXPECT_NE(Article(html, "nuz2.tx").find("Цього файлу питання в банку вже немає"), std::string::npos);
    // The twelve tests split evenly on every question: facility 50, and the rest of the test
    // separates them fully.
    EXPECT_NE(same.find("<b class=\"facility\">50,0 %</b>"), std::string::npos);
    EXPECT_NE(same.find("<b class=\"discrimination\">100,0</b>"), std::string::npos);

    // The forged row is named, and counted apart.
    EXPECT_EQ(Count(html, "<tr class=\"forged\"><td>pc0_uchen.csv:3</td>"), 1u);
    EXPECT_NE(html.find("pc5_uchen.csv"), std::string::npos);
}

TEST(HtmlReport, NothingFromAFileBecomesMarkupAndNothingIsFetched)
{
    TReportFolder folder;
    const TResults results = LoadResults(folder.Results());
    TResultsFilter filter;
    filter.Name = "\"><img src=x>";
    const std::string html = HtmlReport({results, results.Tests, filter, folder.Path(), "", ""});
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("&quot;&gt;&lt;img src=x&gt;"), std::string::npos);
    for (const char* part : {"<script", "<img", "src=\"", "href=\"", "url(", "http:", "https:", "@import", " on"})
        EXPECT_EQ(html.find(part), std::string::npos) << part;
    EXPECT_EQ(html.find("<dt>Журнал</dt>"), std::string::npos);  // left out when not given
}

TEST(HtmlReport, AnEmptyPeriodSaysSo)
{
    TReportFolder folder;
    const TResults results = LoadResults(folder.Results());
    const std::vector<TTest> none;
    const std::string html = HtmlReport({results, none, {}, "", "", ""});
    EXPECT_NE(html.find("<p>За цей період тестів немає.</p>"), std::string::npos);
    EXPECT_NE(html.find("Статистики питань немає"), std::string::npos);
    EXPECT_NE(html.find("<dd>усі записи</dd>"), std::string::npos);
}

TEST(HtmlReport, IsSavedWhole)
{
    TReportFolder folder;
    const std::string name = folder.Path() + "звіт.html";
    WriteBytes(name, "an older report, longer than the new one");
    EXPECT_EQ(SaveHtmlReport(name, "<p>new</p>").Stage, rsReplaced);
    EXPECT_EQ(ReadBytes(name), "<p>new</p>");
    EXPECT_NE(SaveHtmlReport(folder.Path() + Native("no/such/folder/звіт.html"), "x").Stage, rsReplaced);
}
