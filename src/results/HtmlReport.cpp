/*
 * Builds the results report as one self-contained HTML page in Ukrainian, with its stylesheet
 * inline. HtmlReport makes a TPage, and its Make first computes the per-question statistics and
 * sorts them so that questions needing attention come first. Make then appends the sections in a
 * fixed order: the head with the filter, the summary cards, the grade charts by level, the
 * students, the questions and the lines set apart. All of it goes into one string, which is moved
 * out at the end. Text from the journal or the question bank passes through Escaped on its way
 * into the page. SaveHtmlReport passes the finished text to ReplaceFileContents.
 */
#include "results/HtmlReport.h"

#include <algorithm>
#include <map>

#include "banks/LevelName.h"
#include "core/Errors.h"
#include "core/PluralForm.h"
#include "results/HtmlParts.h"
#include "results/ItemStatistics.h"
#include "results/QuestionNow.h"
#include "results/ResultsReport.h"
#include "results/TextForms.h"

namespace results {
namespace {

using detail::Escaped;

// At most this many set-apart entries are listed one by one; the counts always cover them all.
constexpr std::size_t ApartListed = 300;

// The classes styled here are the ones the markup below and HtmlParts write: g0–g4, bar, share,
// mean, forged and others. The print rules keep cards, levels, questions and table rows whole on a
// page, and make the browser print the background colours.
const char* const Style = R"css(
:root { --ink: #1f2933; --muted: #59636e; --line: #d9dee5; --soft: #f3f5f8; --key: #2e7d32; --bad: #c62828;
        --warn: #a15c00; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--soft); color: var(--ink);
       font: 15px/1.5 "DejaVu Sans", "Liberation Sans", "Segoe UI", Arial, sans-serif; }
main { max-width: 1000px; margin: 0 auto; padding: 28px 32px 48px; background: #fff; }
h1 { font-size: 27px; margin: 0; }
h2 { font-size: 20px; margin: 34px 0 6px; padding-bottom: 4px; border-bottom: 2px solid var(--line); }
h3 { font-size: 16px; margin: 0 0 2px; }
p { margin: 6px 0; }
.subtitle { color: var(--muted); margin: 2px 0 14px; }
.explain { color: var(--muted); font-size: 13.5px; margin: 4px 0 12px; }
.explain b { color: var(--ink); font-weight: 600; }
dl.meta { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; margin: 0; font-size: 14px; }
dl.meta dt { color: var(--muted); }
dl.meta dd { margin: 0; overflow-wrap: anywhere; }
.cards { display: flex; gap: 12px; flex-wrap: wrap; margin: 18px 0 4px; }
.card { flex: 1 1 160px; border: 1px solid var(--line); border-radius: 8px; padding: 10px 14px; }
.card .value { display: block; font-size: 26px; font-weight: 700; }
.card .label { color: var(--muted); font-size: 13px; }
.card.alert { border-color: #e8b4b4; background: #fdf3f3; }
.levels { display: grid; grid-template-columns: repeat(auto-fill, minmax(430px, 1fr)); gap: 14px; }
.level { border: 1px solid var(--line); border-radius: 8px; padding: 12px 14px; break-inside: avoid; }
.level .sums { font-size: 14px; color: var(--muted); margin-bottom: 4px; }
.level .sums b { color: var(--ink); }
svg.grades { display: block; width: 100%; max-width: 430px; height: auto; }
svg text { font-family: inherit; font-size: 11px; text-anchor: middle; fill: var(--ink); }
svg .axis { stroke: #9aa5b1; stroke-width: 1; }
svg line.mean { stroke: var(--ink); stroke-width: 1.2; stroke-dasharray: 4 3; }
svg text.mean { font-weight: 700; }
.g0 { fill: #9aa5b1; background: #9aa5b1; }
.g1 { fill: #d64545; background: #d64545; }
.g2 { fill: #eb9a2a; background: #eb9a2a; }
.g3 { fill: #86b83c; background: #86b83c; }
.g4 { fill: #2e8b57; background: #2e8b57; }
.legend { font-size: 12.5px; color: var(--muted); display: flex; gap: 12px; flex-wrap: wrap; margin: 8px 0 0; }
.legend i { display: inline-block; width: 10px; height: 10px; border-radius: 2px; margin-right: 4px; }
table { border-collapse: collapse; width: 100%; font-size: 14px; }
th, td { text-align: left; padding: 5px 8px; border-bottom: 1px solid var(--line); vertical-align: top; }
th { color: var(--muted); font-weight: 600; font-size: 13px; }
.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.muted { color: var(--muted); }
.q { border: 1px solid var(--line); border-left: 6px solid #c5ccd4; border-radius: 8px; padding: 12px 16px;
     margin: 12px 0; break-inside: avoid; }
.q.attention { border-left-color: var(--bad); }
.q.fine { border-left-color: var(--key); }
.q header { display: flex; gap: 10px; align-items: baseline; flex-wrap: wrap; }
.tag { font-size: 12.5px; padding: 1px 9px; border-radius: 10px; background: #e8ecf1; }
.fp { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 12px; color: var(--muted); }
.qtext { margin: 8px 0 6px; font-weight: 600; }
.figures { display: flex; gap: 22px; flex-wrap: wrap; margin: 6px 0 8px; font-size: 14px; color: var(--muted); }
.figures b { color: var(--ink); font-size: 17px; }
table.options { table-layout: fixed; width: 100%; max-width: 640px; }
table.options col.mark { width: 22px; }
table.options col.bar { width: 136px; }
table.options col.share { width: 96px; }
table.options td { border: none; padding: 2px 10px 2px 0; vertical-align: middle; }
table.options tr.key td.option { color: var(--key); font-weight: 600; }
svg.share { display: block; }
svg.share .track { fill: #eef1f5; }
svg.share .fill { fill: #9aa5b1; }
svg.share .fill.key { fill: var(--key); }
ul.flags { list-style: none; padding: 0; margin: 10px 0 0; }
ul.flags li { margin: 5px 0; padding: 6px 10px; border-radius: 6px; font-size: 14px; background: #fdecea; }
ul.flags li.f-easy, ul.flags li.f-hard { background: #fff3df; }
.note { margin: 8px 0 0; padding: 6px 10px; border-radius: 6px; font-size: 14px; background: #eef3f9; }
.note.changed { background: #fff3df; }
.now { margin: 6px 0; padding: 6px 10px; border-left: 3px solid var(--line); color: var(--muted); font-size: 14px; }
table.apart td { font-size: 13px; }
.forged { color: var(--bad); font-weight: 600; }
footer { margin-top: 36px; color: var(--muted); font-size: 12.5px; }
@page { size: A4; margin: 14mm 12mm 16mm; }
@media print {
  body { background: #fff; font-size: 10pt; }
  main { max-width: none; padding: 0; }
  h2 { break-after: avoid; }
  .levels { grid-template-columns: 1fr 1fr; }
  .level, .q, .card, tr { break-inside: avoid; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)css";

// "3 тести": the count and the word in the form that agrees with it.
std::string Plural(long count, std::string_view one, std::string_view few, std::string_view many)
{
    return std::to_string(count) + " " + std::string(PluralForm(count, one, few, many));
}

// Records with an empty level share this one caption. The same name is used in the chart headings,
// the students' "last level" and the rows set apart.
std::string LevelShown(const std::string& level)
{
    return level.empty() ? "Без рівня" : level;
}

// Four cases, by which bound is empty. For example, a set Since and an empty Until give "з
// <date>", and both empty give "усі записи". Only an upper bound is called inclusive.
std::string PeriodShown(const TResultsFilter& filter)
{
    if (filter.Since.empty() && filter.Until.empty())
        return "усі записи";
    if (filter.Until.empty())
        return "з " + ShownDate(filter.Since);
    if (filter.Since.empty())
        return "до " + ShownDate(filter.Until) + " включно";
    return "з " + ShownDate(filter.Since) + " до " + ShownDate(filter.Until) + " включно";
}

class TPage {
public:
    // R is only a reference, so the request has to outlive the page. HtmlReport keeps both within
    // one expression.
    explicit TPage(const TReportRequest& request) : R(request) {}

    std::string Make()
    {
        // Items is filled before any section is written. Summary counts its flagged entries and
        // Questions prints them in this sorted order.
        Items = ItemStatistics(R.Tests, R.Results.Versions);
        SortByAttention(Items, R.Results.Versions);
        Head();
        Summary();
        Levels();
        Students();
        Questions();
        Apart();
        Out += "<footer>Звіт складено програмою «Ротанік» із файлів журналу результатів. Він не змінює журналу й "
               "нічого не завантажує з мережі.</footer>\n</main>\n</body>\n</html>\n";
        // Out is moved out, so each TPage yields its page once.
        return std::move(Out);
    }

private:
    void Head()
    {
        Out += "<!DOCTYPE html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>Результати тестів — звіт «Ротаніка»</title>\n<style>";
        Out += Style;
        Out += "</style>\n</head>\n<body>\n<main>\n<h1>Що засвоїв клас</h1>\n"
               "<p class=\"subtitle\">Звіт «Ротаніка» за журналом результатів</p>\n<dl class=\"meta\">";
        Meta("Період", PeriodShown(R.Filter));
        // No level in the filter means every level is counted.
        Meta("Рівень", R.Filter.Level ? banks::LevelCaption(*R.Filter.Level) : "усі");
        if (!R.Filter.Class.empty())
            Meta("Клас", R.Filter.Class);
        if (!R.Filter.Name.empty())
            Meta("Учень", "ім'я містить «" + R.Filter.Name + "»");
        if (!R.ResultsFolder.empty())
            Meta("Журнал", R.ResultsFolder);
        if (!R.Made.empty())
            Meta("Складено", R.Made);
        Out += "</dl>\n";
    }

    void Meta(const std::string& name, const std::string& value)
    {
        Out += "<dt>" + Escaped(name) + "</dt><dd>" + Escaped(value) + "</dd>";
    }

    // The id goes into the attribute as given, without escaping. Every call below passes a fixed
    // literal; value and label are escaped.
    void Card(const std::string& id, const std::string& value, const std::string& label, bool alert = false)
    {
        Out += "<div class=\"card" + std::string(alert ? " alert" : "") + "\" id=\"" + id + "\"><span class=\"value\">" +
               Escaped(value) + "</span><span class=\"label\">" + Escaped(label) + "</span></div>";
    }

    void Summary()
    {
        long total = 0;
        // Grades are stored as text. std::stoi throws when the text does not start with a number,
        // so every test that reaches the report needs a numeric grade.
        for (const TTest& test : R.Tests)
            total += std::stoi(test.Journal.Record.Grade);
        const long flagged = std::count_if(Items.begin(), Items.end(), [](const TItemStats& item) {
            return !item.Flags.empty();
        });
        // This counts set-apart lines across the whole journal. The card is only highlighted when
        // some of them are forged, not for every set-apart line.
        const long apart = R.Results.ApartLines();
        Out += "<div class=\"cards\">";
        const long tests = static_cast<long>(R.Tests.size());
        Card("card-tests", std::to_string(tests),
             std::string(PluralForm(tests, "тест", "тести", "тестів")) + " за період");
        // For example, grades summing to 45 over 6 tests give 7,5. With no tests the card shows a
        // dash, which also keeps the division from running with zero.
        Card("card-mean", R.Tests.empty() ? "—" : DecimalComma(static_cast<double>(total) / tests, 1),
             "середня оцінка (0–12)");
        Card("card-flagged", std::to_string(flagged),
             std::string(PluralForm(flagged, "питання потребує", "питання потребують", "питань потребують")) + " уваги",
             flagged > 0);
        Card("card-apart", std::to_string(apart),
             std::string(PluralForm(apart, "рядок", "рядки", "рядків")) + " не враховано",
             R.Results.ForgedLines() > 0);
        Out += "</div>\n";
    }

    void Levels()
    {
        Out += "<section id=\"levels\"><h2>Оцінки за рівнями</h2>\n"
               "<p class=\"explain\">Стовпчик показує, скільки тестів отримали оцінку від 0 до 12; пунктир — "
               "середня оцінка рівня. Колір — рівень навчальних досягнень.</p>\n";
        const std::vector<TLevelSummary> levels = SummarizeByLevel(R.Tests);
        // Even without levels, the empty grid and the legend are still written after this
        // sentence.
        if (levels.empty())
            Out += "<p>За цей період тестів немає.</p>\n";
        Out += "<div class=\"levels\">";
        for (const TLevelSummary& level : levels) {
            const std::string name = LevelShown(level.Level);
            Out += "<div class=\"level\" data-level=\"" + Escaped(name) + "\"><h3>" + Escaped(name) +
                   "</h3><div class=\"sums\">Тестів: <b class=\"tests\">" + std::to_string(level.Runs) +
                   "</b> · середня оцінка: <b class=\"mean\">" + DecimalComma(level.MeanGrade(), 1) + "</b></div>";
            Out += detail::GradeChart(name, level.ByGrade, level.MeanGrade());
            Out += "</div>";
        }
        Out += "</div>\n<div class=\"legend\"><span><i class=\"g0\"></i>0</span><span><i class=\"g1\"></i>початковий "
               "(1–3)</span><span><i class=\"g2\"></i>середній (4–6)</span><span><i class=\"g3\"></i>достатній "
               "(7–9)</span><span><i class=\"g4\"></i>високий (10–12)</span></div>\n</section>\n";
    }

    void Students()
    {
        Out += "<section id=\"students\"><h2>Учні</h2>\n"
               "<p class=\"explain\">Учень — прізвище, ім'я й клас, які він увів перед тестом; де ім'я не "
               "запитували, — обліковий запис і комп'ютер. <b>Остання</b> — оцінка за найпізніший тест, "
               "<b>середня</b> — середня оцінка всіх його тестів за період, усіх рівнів разом.</p>\n";
        const std::vector<TStudentSummary> students = SummarizeByStudent(R.Tests);
        if (students.empty()) {
            Out += "<p>За цей період тестів немає.</p>\n</section>\n";
            return;
        }
        Out += "<table class=\"students\"><thead><tr><th>Учень</th><th>Клас</th><th class=\"num\">Тестів</th>"
               "<th class=\"num\">Остання</th><th>коли, рівень</th><th class=\"num\">Середня</th></tr></thead><tbody>";
        for (const TStudentSummary& s : students) {
            const bool named = !s.Name.empty();
            // A student who gave no name is shown by login and computer. The class column then
            // gets a muted dash instead of a class.
            Out += "<tr><td>" + Escaped(named ? s.Name : s.Login + " (" + s.Computer + ")") + "</td><td>" +
                   (named ? Escaped(s.Class) : "<span class=\"muted\">—</span>") + "</td><td class=\"num\">" +
                   std::to_string(s.Tests) + "</td><td class=\"num\">" + Escaped(s.LastGrade) +
                   "</td><td class=\"muted\">" + Escaped(ShownMoment(s.LastTime) + ", " + LevelShown(s.LastLevel)) +
                   "</td><td class=\"num\">" + DecimalComma(s.MeanGrade(), 1) + "</td></tr>";
        }
        Out += "</tbody></table>\n</section>\n";
    }

    void Questions()
    {
        // Only these three answer states are counted. The total in the sentence below is
        // R.Tests.size(), taken separately.
        long joined = 0, without = 0, apart = 0;
        for (const TTest& test : R.Tests) {
            joined += test.AnswersState == asJoined ? 1 : 0;
            without += test.AnswersState == asNone ? 1 : 0;
            apart += test.AnswersState == asSetApart ? 1 : 0;
        }
        Out += "<section id=\"questions\"><h2>Питання</h2>\n<p class=\"explain\">Цифри кожного питання — за тестами, "
               "у яких воно трапилося. <b>Відповідей</b> — у скількох тестах. <b>Легкість</b> — яка частка учнів "
               "відповіла правильно (питання без відповіді рахується як неправильне). <b>Розрізнення</b> — чи "
               "частіше відповідають правильно ті, хто краще склав решту тесту: від −100 до 100; 30 і більше — "
               "добре, нижче 15 — питання не розрізняє сильніших і слабших, від'ємне — слабші відповідають краще "
               "за сильніших; прочерк — усі відповіли однаково, і порівнювати нема з чим. <b>Варіанти</b> — яку "
               "частку відповідей отримав кожен варіант; правильний позначено ✓ і зеленим. Висновків про питання "
               "з менше ніж " +
               std::to_string(FewestAnswersForFlags) +
               " відповідями не робимо. Спершу — питання, що потребують уваги.</p>\n";
        // "Answers kept for N of M tests", followed by optional sentences for tests with no
        // answers and tests whose answers were set apart.
        Out += "<p class=\"explain\">Відповіді збережено для " + Plural(joined, "тесту", "тестів", "тестів") +
               " з " + std::to_string(R.Tests.size()) + ".";
        if (without > 0)
            Out += " " + Plural(without, "тест записано", "тести записано", "тестів записано") +
                   " без відповідей (до того, як програма почала їх зберігати, або файл відповідей зник).";
        if (apart > 0)
            Out += " Відповіді " + Plural(apart, "тесту", "тестів", "тестів") +
                   " відкладено як помилкові (див. «Рядки, не враховані у звіті»).";
        Out += "</p>\n";
        // Items is empty when no test in the period has answers joined to it. The loop below then
        // writes nothing.
        if (Items.empty())
            Out += "<p>Статистики питань немає: за цей період немає тестів зі збереженими відповідями.</p>\n";
        for (const TItemStats& item : Items)
            Question(item);
        Out += "</section>\n";
    }

    void Question(const TItemStats& item)
    {
        // item.Version indexes the same Versions vector that ItemStatistics and SortByAttention
        // were given.
        const TQuestionVersion& version = R.Results.Versions[item.Version];
        // An item with too few answers gets the neutral border whatever its flags. Otherwise the
        // border is green with no flags and red with any.
        const char* tone = item.TooFewAnswers() ? "" : item.Flags.empty() ? " fine" : " attention";
        Out += "<article class=\"q" + std::string(tone) + "\" data-file=\"" + Escaped(version.File) +
               "\" data-fingerprint=\"" + Escaped(version.Fingerprint) + "\"><header><span class=\"tag\">" +
               Escaped(version.LevelName) + "</span><h3>" + Escaped(version.File) + "</h3><span class=\"fp\">відбиток " +
               Escaped(version.Fingerprint) + "</span></header>";
        TQuestionNow now;
        // The question file is read only when a program folder is given. Its text is shown only
        // when the file still holds the version these figures count (qnSame); otherwise NowNote
        // explains what the file holds now.
        const bool read = !R.ProgramFolder.empty();
        if (read)
            now = ReadQuestionNow(R.ProgramFolder, version);
        const bool same = read && now.State == qnSame;
        if (same)
            Out += "<div class=\"qtext\">" + QuestionLines(now) + "</div>";
        Out += "<div class=\"figures\"><span>Відповідей: <b class=\"answers\">" + std::to_string(item.Answers) +
               "</b></span><span>Легкість: <b class=\"facility\">" + DecimalComma(item.Facility, 1) +
               " %</b></span><span>Розрізнення: <b class=\"discrimination\">" +
               (item.Discrimination ? DecimalComma(*item.Discrimination, 1) : std::string("—")) + "</b></span></div>";
        // Option texts are passed only for the same version, so the labels never describe options
        // other than the ones that were counted.
        Options(item, same ? &now : nullptr);
        if (read && !same)
            NowNote(now);
        if (item.TooFewAnswers()) {
            Out += "<p class=\"note\">" + Escaped(Capitalized(TooFewAnswersNote(item.Answers))) + ".</p>";
        } else if (!item.Flags.empty()) {
            // This is indexed by the flag's value, so its order has to follow the TItemFlag
            // enumerators.
            static const char* const classes[] = {"f-key", "f-sep", "f-hard", "f-easy"};
            Out += "<ul class=\"flags\">";
            for (const TItemFlag flag : item.Flags)
                Out += "<li class=\"" + std::string(classes[flag]) + "\"><b>" + Escaped(Capitalized(FlagName(flag))) +
                       ".</b> " + Escaped(FlagAdvice(flag)) + "</li>";
            Out += "</ul>";
        }
        Out += "</article>\n";
    }

    // Empty lines are dropped and the rest are joined with <br>. A question with no text at all
    // gets a muted placeholder.
    static std::string QuestionLines(const TQuestionNow& now)
    {
        std::string text;
        for (const std::string& line : now.Lines)
            if (!line.empty())
                text += (text.empty() ? "" : "<br>") + Escaped(line);
        return text.empty() ? "<span class=\"muted\">(питання без тексту)</span>" : text;
    }

    void Options(const TItemStats& item, const TQuestionNow* now)
    {
        Out += "<table class=\"options\"><colgroup><col class=\"mark\"><col><col class=\"bar\"><col "
               "class=\"share\"></colgroup><tbody>";
        // The floor of 1 makes an item with no answers show 0 % rather than divide by zero. With 7
        // of 20 answers, the share is 35 % and the bar is 0.35 wide.
        const double answers = static_cast<double>(std::max(1L, item.Answers));
        for (int k = 0; k < 3; ++k) {
            // The key comes from the statistics. When that is unknown (negative), it is taken from
            // the current file, which is only passed when the version is the same.
            const bool key = item.Key == k || (item.Key < 0 && now && now->Key == k);
            const long chosen = item.Chosen[static_cast<std::size_t>(k)];
            std::string label = std::to_string(k + 1) + ". ";
            // The option text is escaped here, and the fallback label has nothing to escape, so
            // the label goes into the row as it is.
            label += now ? Escaped(now->Options[static_cast<std::size_t>(k)]) : "варіант " + std::to_string(k + 1);
            Out += std::string(key ? "<tr class=\"key\">" : "<tr>") + "<td class=\"mark\">" + (key ? "✓" : "") +
                   "</td><td class=\"option\">" + label + "</td><td>" + detail::ShareBar(chosen / answers, key) +
                   "</td><td class=\"num share\">" + DecimalComma(100.0 * chosen / answers, 0) + " % (" +
                   std::to_string(chosen) + ")</td></tr>";
        }
        // The unanswered row uses the same denominator, so the shares of the three options plus
        // this row come to 100 % of the answers.
        if (item.Unanswered > 0)
            Out += "<tr class=\"none\"><td class=\"mark\"></td><td class=\"option muted\">без відповіді</td><td>" +
                   detail::ShareBar(item.Unanswered / answers, false) + "</td><td class=\"num share\">" +
                   DecimalComma(100.0 * item.Unanswered / answers, 0) + " % (" + std::to_string(item.Unanswered) +
                   ")</td></tr>";
        Out += "</tbody></table>";
    }

    void NowNote(const TQuestionNow& now)
    {
        // Each TQuestionNow state written here has its own note. qnSame writes nothing, and
        // Question does not call this for it anyway.
        switch (now.State) {
        case qnSame:
            return;
        case qnChanged:
            Out += "<p class=\"note changed\">Питання змінилося відтоді, як його складали ці тести: цифри стосуються "
                   "попереднього тексту. Тепер у файлі:</p><div class=\"now\">" +
                   QuestionLines(now);
            // The changed version is listed with the current option texts, and the current key is
            // marked with ✓.
            for (std::size_t k = 0; k < 3; ++k)
                Out += "<br>" + std::string(now.Key == static_cast<int>(k) ? "✓ " : "") + std::to_string(k + 1) +
                       ". " + Escaped(now.Options[k]);
            Out += "</div>";
            return;
        case qnMissing:
            Out += "<p class=\"note changed\">Цього файлу питання в банку вже немає (" + Escaped(now.FileName) +
                   ").</p>";
            return;
        case qnUnreadable:
            Out += "<p class=\"note changed\">Файл питання не вдалося прочитати (" + Escaped(now.FileName) + ": " +
                   Escaped(SystemReason(now.Error)) + ").</p>";
            return;
        case qnTooLarge:
            Out += "<p class=\"note changed\">Файл питання завеликий, щоб бути питанням (" + Escaped(now.FileName) +
                   "), і його не прочитано.</p>";
            return;
        }
    }

    void OwnersNote()
    {
        const TResults& results = R.Results;
        if (results.Files.empty())
            return;
        // counts[...] inserts a zero for checks no file has, so each test below reads 0 for them.
        std::map<TOwnerCheck, long> counts;
        for (const TFileCheck& file : results.Files)
            ++counts[file.Owner];
        std::string note;
        // Matched and mismatched files both count as checked; any mismatches show up among the
        // lines set apart.
        const long checked = counts[ocMatched] + counts[ocMismatched];
        if (checked > 0)
            note += "Власника звірено з користувачем у рядках для " + Plural(checked, "файлу", "файлів", "файлів") + ". ";
        if (counts[ocNoWriter] > 0)
            note += Plural(counts[ocNoWriter], "файл належить", "файли належать", "файлів належать") +
                    " власникові папки або адміністраторові (наприклад, це копія папки журналу): за власником не видно, "
                    "хто їх писав. ";
        if (counts[ocNotKept] > 0)
            note += "Власників " + Plural(counts[ocNotKept], "файлу", "файлів", "файлів") +
                    " не звірено: ця система не зберігає, хто створив файл. ";
        if (counts[ocUnnamed] > 0)
            note += Plural(counts[ocUnnamed], "файл належить", "файли належать", "файлів належать") +
                    " обліковим записам, яких цей комп'ютер не знає, тож їх не звірено. ";
        if (counts[ocFailed] > 0)
            note += "Власника " + Plural(counts[ocFailed], "файлу", "файлів", "файлів") + " прочитати не вдалося. ";
        // The sentences are escaped as one paragraph.
        Out += "<p class=\"explain owners\">" + Escaped(note) + "</p>\n";
    }

    void Apart()
    {
        const TResults& results = R.Results;
        Out += "<section id=\"apart\"><h2>Рядки, не враховані у звіті</h2>\n<p class=\"explain\">Ці рядки є у файлах "
               "журналу (за весь час, без фільтрів), але до цифр звіту не потрапили. <b>Чужі або підроблені</b> — "
               "рядки, у яких комп'ютер чи користувач не збігаються з назвою файлу або з його власником: програма "
               "пише кожен тест лише у файл свого комп'ютера й користувача, тож такий рядок дописано вручну. "
               "Поговоріть з учнем, який мав доступ до файлу, і за потреби повторіть тест.</p>\n";
        OwnersNote();
        // This section covers the whole journal regardless of the filter. Each early return closes
        // the section itself.
        if (results.Apart.empty() && results.Unreadable.empty()) {
            Out += "<p class=\"none-apart\">Таких рядків немає: усі записи журналу враховано.</p>\n</section>\n";
            return;
        }
        // Lines are summed per reason. The map lists the reasons in the order of their enumeration
        // values.
        std::map<TApartReason, long> lines;
        for (const TApartRow& row : results.Apart)
            lines[row.Reason] += row.Lines;
        Out += "<ul class=\"apart-counts\">";
        for (const auto& [reason, count] : lines)
            Out += std::string("<li") + (IsForged(reason) ? " class=\"forged\"" : "") + ">" +
                   Escaped(Capitalized(ApartReasonText(reason))) + ": " + Plural(count, "рядок", "рядки", "рядків") +
                   "</li>";
        for (const std::string& file : results.Unreadable)
            Out += "<li>Не вдалося прочитати файл " + Escaped(file) + "</li>";
        Out += "</ul>\n";
        if (results.Apart.empty()) {
            Out += "</section>\n";
            return;
        }
        // The forged first: they are what a teacher must act on.
        std::vector<const TApartRow*> listed;
        for (const TApartRow& row : results.Apart)
            listed.push_back(&row);
        // stable_partition keeps the journal's order inside the forged group and inside the rest.
        std::stable_partition(listed.begin(), listed.end(), [](const TApartRow* row) { return IsForged(row->Reason); });
        Out += "<table class=\"apart\"><thead><tr><th>Де</th><th>Чому</th><th>Що в рядку</th></tr></thead><tbody>";
        // At most ApartListed rows are listed. The per-reason counts above already include every
        // row.
        for (std::size_t i = 0; i < listed.size() && i < ApartListed; ++i) {
            const TApartRow& row = *listed[i];
            std::string what;
            // A row without a parsed record leaves the "what is in the line" column empty.
            if (row.Record) {
                const TJournalRecord& r = *row.Record;
                what = ShownMoment(r.Time) + ", " + r.Computer + ", " + r.Login +
                       (r.Student.empty() ? "" : ", " + r.Student) + ", " + LevelShown(r.Level) + ", оцінка " + r.Grade;
            }
            Out += std::string(IsForged(row.Reason) ? "<tr class=\"forged\">" : "<tr>") + "<td>" + Escaped(row.Where()) +
                   "</td><td><b>" + Escaped(Capitalized(ApartReasonText(row.Reason))) + ".</b>" +
                   (row.Detail.empty() ? "" : " " + Escaped(Capitalized(row.Detail)) + ".") + "</td><td>" +
                   Escaped(what) + "</td></tr>";
        }
        Out += "</tbody></table>\n";
        // For example, 350 rows set apart give "І ще 50".
        if (listed.size() > ApartListed)
            Out += "<p class=\"explain\">І ще " + std::to_string(listed.size() - ApartListed) +
                   " записів; усі вони враховані в лічильниках вище.</p>\n";
        Out += "</section>\n";
    }

    const TReportRequest& R;
    std::vector<TItemStats> Items;
    std::string Out;
};

}  // namespace

// Each call builds a fresh TPage, so no state carries over from one report to the next.
std::string HtmlReport(const TReportRequest& request)
{
    return TPage(request).Make();
}

// The result of ReplaceFileContents is returned unchanged; the HTML is written as it is given.
TReplaceResult SaveHtmlReport(const std::string& fileName, std::string_view html)
{
    return ReplaceFileContents(fileName, html);
}

}  // namespace results
