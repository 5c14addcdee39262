// rotanik-bank results: the journal as a table of tests in the order of time with a summary per
// level, as one merged CSV file, or, with --questions, the statistics of every question (a table,
// or JSON for scripts). Rows kept out of the figures are named; forged ones in full.
#include <cstdio>

#include "bank/BankTool.h"
#include "bank/JournalReading.h"
#include "bank/JsonText.h"
#include "bank/TextTable.h"
#include "results/ItemStatistics.h"
#include "results/ResultsReport.h"
#include "results/TextForms.h"

namespace bank {
namespace {

using namespace results;

// The time must hold at least eleven characters. The character at index 10, right after
// "YYYY-MM-DD", becomes a space.
std::string ShownTime(const std::string& isoTime)
{
    std::string shown = isoTime;
    shown[10] = ' ';
    return shown;
}

std::string LevelShown(const std::string& level)
{
    // An empty level is shown as "(без рівня)" so the cell in both tables is never blank.
    return level.empty() ? "(без рівня)" : level;
}

// A mean with two decimals and the decimal comma.
std::string Mean(long total, long count)
{
    // count must be above zero and total non-negative. For example, total 17 and count 3 give
    // (3400 + 3) / 6 = 567, shown as "5,67". Total 1 and count 8 give 208 / 16 = 13, shown as
    // "0,13".
    const long hundredths = (total * 200 + count) / (2 * count);  // rounded half up
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%02ld", hundredths / 100, hundredths % 100);
    return text;
}

// The table of tests, then per level the number of tests, the mean grade and how many tests got
// each grade 0 to 12; Ukrainian, UTF-8.
void WriteResultsTable(const std::vector<TTest>& tests, std::ostream& out)
{
    // With no tests, only this line is written and the summary table is left out.
    if (tests.empty()) {
        out << "Записів немає.\n";
        return;
    }
    std::vector<std::vector<std::string>> table = {
        {"Дата і час", "Комп'ютер", "Користувач", "Рівень", "Правильні", "Неправильні", "Оцінка", "Секунди"}};
    // The student column is added only when at least one test carries a name. The header, every
    // row and the alignment list then each get one more entry.
    bool named = false;
    for (const TTest& test : tests)
        named = named || !test.Journal.Record.Student.empty();
    if (named)
        table[0].push_back("Учень");
    for (const TTest& test : tests) {
        const TJournalRecord& r = test.Journal.Record;
        table.push_back({ShownTime(r.Time), r.Computer, r.Login, LevelShown(r.Level), std::to_string(r.Correct),
                         std::to_string(r.Wrong), r.Grade, std::to_string(r.Seconds)});
        if (named)
            table.back().push_back(r.Student);
    }
    // One flag per header column: the four count and grade columns are right-aligned, and the
    // texts are left-aligned.
    std::vector<bool> right = {false, false, false, false, true, true, true, true};
    if (named)
        right.push_back(false);
    WriteColumns(table, right, out);

    // The summary, level by level in the order of the menu; tests without a level come last.
    const std::vector<TLevelSummary> summaries = SummarizeByLevel(tests);
    std::vector<std::vector<std::string>> totals = {{"Рівень", "Кількість проходжень", "Середня оцінка"}};
    for (int grade = 0; grade < GradeCount; ++grade)
        totals[0].push_back(std::to_string(grade));
    for (const TLevelSummary& summary : summaries) {
        std::vector<std::string> line = {LevelShown(summary.Level), std::to_string(summary.Runs),
                                         Mean(summary.GradeTotal, summary.Runs)};
        for (const long count : summary.ByGrade)
            line.push_back(std::to_string(count));
        totals.push_back(std::move(line));
    }
    out << "\nПідсумок за рівнями (скільки разів поставлено кожну оцінку 0–12):\n";
    // Every column is right-aligned except the level name.
    std::vector<bool> totalsRight(totals[0].size(), true);
    totalsRight[0] = false;
    WriteColumns(totals, totalsRight, out);
}

std::string JsonNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    // A small negative value such as -0.04 prints as "-0.0", which is written as "0.0" instead.
    return std::string(text) == "-0.0" ? "0.0" : text;
}

// {"questions": [...]}: one object per question version, the keys that scripts rely on, and
// nothing else.
void WriteQuestionsJson(const TResults& data, const std::vector<TItemStats>& items, std::ostream& out)
{
    out << "{\"questions\": [";
    // Each item's separator goes before it, so there is no trailing comma. No items gives
    // {"questions": []}.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TItemStats& item = items[i];
        // item.Version must be a valid index into data.Versions.
        const TQuestionVersion& version = data.Versions[item.Version];
        out << (i ? ",\n" : "\n") << "{\"level\": " << JsonString(version.LevelName)
            << ", \"file\": " << JsonString(version.File) << ", \"fingerprint\": " << JsonString(version.Fingerprint)
            << ", \"answers\": " << item.Answers << ", \"facility\": " << JsonNumber(item.Facility)
            << ", \"discrimination\": " << (item.Discrimination ? JsonNumber(*item.Discrimination) : "null")
            << ", \"chosen\": [" << item.Chosen[0] << ", " << item.Chosen[1] << ", " << item.Chosen[2]
            << "], \"flags\": [";
        for (std::size_t f = 0; f < item.Flags.size(); ++f)
            out << (f ? ", " : "") << JsonString(FlagName(item.Flags[f]));
        out << "]}";
    }
    out << (items.empty() ? "]}\n" : "\n]}\n");
}

void WriteQuestionsTable(const TOpenedJournal& journal, const std::vector<TItemStats>& items, std::ostream& out)
{
    // Counts the tests whose answers were joined. The message below says only those feed the
    // question statistics.
    long joined = 0;
    for (const TTest& test : journal.Tests)
        joined += test.AnswersState == asJoined ? 1 : 0;
    out << "Статистика питань: " << journal.ResultsFolder << "\n"
        << "Тестів: " << journal.Tests.size() << ", з них зі збереженими відповідями: " << joined << ".\n\n";
    if (items.empty()) {
        out << "Відповідей немає: статистику питань складають лише тести, для яких збережено відповіді.\n";
        return;
    }
    std::vector<std::vector<std::string>> table = {{"Рівень", "Файл", "Відбиток", "Відповідей", "Легкість, %",
                                                    "Розрізнення", "1", "2", "3", "Без відп.", "Позначки"}};
    bool fewShown = false;
    std::vector<bool> flagShown(4, false);
    for (const TItemStats& item : items) {
        const TQuestionVersion& version = journal.Data.Versions[item.Version];
        std::string flags;
        // The too-few mark comes first in the cell and also asks for its explanation under the
        // table.
        if (item.TooFewAnswers()) {
            flags = "замало відповідей";
            fewShown = true;
        }
        for (const TItemFlag flag : item.Flags) {
            flags += (flags.empty() ? "" : "; ") + FlagName(flag);
            // flagShown is indexed by the flag's value, so the four flags below must have values 0
            // to 3. It limits the explanations to flags that actually appear.
            flagShown[static_cast<std::size_t>(flag)] = true;
        }
        table.push_back({version.LevelName, version.File, version.Fingerprint, std::to_string(item.Answers),
                         DecimalComma(item.Facility, 1),
                         item.Discrimination ? DecimalComma(*item.Discrimination, 1) : "—",
                         std::to_string(item.Chosen[0]), std::to_string(item.Chosen[1]), std::to_string(item.Chosen[2]),
                         std::to_string(item.Unanswered), flags});
    }
    // Eleven alignment flags, one per header column: only level, file, fingerprint and marks are
    // left-aligned.
    WriteColumns(table, {false, false, false, true, true, true, true, true, true, true, false}, out);
    out << "\nЛегкість — частка правильних відповідей (без відповіді — неправильна). Розрізнення — чи частіше "
           "відповідають правильно ті, хто краще склав решту тесту: від −100 до 100; «—» — усі відповіли "
           "однаково. 1, 2, 3 — скільки разів вибрано кожен варіант.\n";
    // The advice follows this fixed order, whatever order the flags had in the table.
    for (const TItemFlag flag : {ifKeyMayBeWrong, ifNoSeparation, ifTooHard, ifTooEasy})
        if (flagShown[static_cast<std::size_t>(flag)])
            out << Capitalized(FlagName(flag)) << ": " << FlagAdvice(flag) << "\n";
    if (fewShown)
        out << "Замало відповідей: менше ніж " << FewestAnswersForFlags
            << " — позначок не ставимо, бо такі цифри ще випадкові.\n";
}

}  // namespace

int RunResults(const TCall& call)
{
    std::ostream& out = call.Out;
    std::ostream& err = call.Err;
    const bool questions = call.Line.Has("--questions");
    // Option combinations are checked before the journal is read: --json needs --questions, and
    // --csv excludes it.
    if (call.Line.Has("--json") && !questions)
        return UsageError(err, "параметр --json діє лише разом з --questions");
    if (questions && call.Line.Has("--csv"))
        return UsageError(err, "параметри --csv і --questions разом не діють");
    TOpenedJournal journal;
    if (const auto failed = OpenJournal(call, journal))
        return *failed;

    if (questions) {
        const std::vector<TItemStats> items = ItemStatistics(journal.Tests, journal.Data.Versions);
        const bool json = call.Line.Has("--json");
        if (json)
            WriteQuestionsJson(journal.Data, items, out);
        else
            WriteQuestionsTable(journal, items, out);
        // With --json, out must hold only the JSON object, so the notes go to err instead.
        std::ostream& notes = json ? err : out;
        // A blank line separates the table from the notes only when forged, set-apart or
        // unreadable entries exist.
        if (!json && (journal.Data.ForgedLines() > 0 || journal.Data.ApartLines() > 0 || !journal.Data.Unreadable.empty()))
            notes << "\n";
        WriteForgedRows(journal.Data, notes);
        WriteApartNotes(journal.Data, notes);
    } else if (call.Line.Has("--csv")) {
        // The merged CSV alone goes to out and the notes go to err, so redirected output stays a
        // plain CSV file.
        out << MergedJournalCsv(journal.Tests);
        WriteForgedRows(journal.Data, err);
        WriteApartNotes(journal.Data, err);
    } else {
        out << "Журнал результатів: " << journal.ResultsFolder << "\n\n";
        WriteResultsTable(journal.Tests, out);
        // The blank line separates the table from the notes that follow.
        if (journal.Data.ApartLines() > 0 || !journal.Data.Unreadable.empty())
            out << "\n";
        WriteForgedRows(journal.Data, out);
        WriteApartNotes(journal.Data, out);
    }
    return ExitOk;
}

}  // namespace bank
