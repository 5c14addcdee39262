// rotanik-bank journal on|off and results: the journal switched and reported, and the check's line
// about it. What is done is the results library's (src/results); here it is said.
#include "bank/JournalCommands.h"

#include <algorithm>
#include <cstdio>

#include "bank/BankTool.h"
#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "results/JournalRows.h"
#include "results/JournalSwitch.h"
#include "results/ResultsReport.h"

namespace bank {
namespace {

using namespace results;

std::string Shown(const TResultsPlace& place)
{
    return place.Link ? place.Name + " → " + place.Folder : place.Name;
}

// Why the journal's folder cannot be told: Results is a link that cannot be read.
int SayBadLink(const TResultsPlace& place, const std::string& reason, std::ostream& err)
{
    err << "rotanik-bank: не вдалося прочитати посилання «" << place.Name << "»: " << reason << "\n";
    return ExitFindings;
}

int JournalOn(const std::string& folder, std::ostream& out, std::ostream& err)
{
    const TJournalOn on = SwitchJournalOn(folder);
    const TResultsPlace& place = on.Place;
    switch (on.Status) {
    case joBadLink:
        return SayBadLink(place, on.Reason, err);
    case joNoParent:
    case joParentFailed:
        err << "rotanik-bank: ";
        if (on.Status == joNoParent)
            err << "«Results» веде до «" << place.Folder << "», але папки «" << place.Parent << "» немає";
        else
            err << "не вдалося відкрити папку «" << place.Parent << "»: " << SystemReason(on.Error);
        err << "; журнал не ввімкнено.\n";
        return ExitFindings;
    case joNotMade:
        err << "rotanik-bank: не вдалося створити папку «" << place.Folder << "»: ";
        if (on.InTheWay == pkLink)
            err << "на її місці лежить ще одне посилання, за яким програма не переходить";
        else if (on.InTheWay != pkNone)
            err << "на її місці лежить файл";
        else
            err << SystemReason(on.Error);
        if (on.Error.Kind == ekDenied)
            err << ". Увімкнути журнал може той, хто має право писати в папку «" << place.Parent << "»";
        err << "\n";
        return ExitFindings;
    case joOn:
    case joNotShared:
        break;
    }
    out << (on.Existed ? "Журнал результатів уже ввімкнено: " : "Журнал результатів увімкнено: ") << Shown(place)
        << "\n";
    if (on.Status == joNotShared) {
        err << "rotanik-bank: не вдалося відкрити папку для запису всім користувачам (" << SystemReason(on.Error)
            << "); учні з іншими обліковими записами не зможуть у неї писати.\n";
        return ExitFindings;
    }
    if (on.Shared)
        out << "Папка відкрита для запису всім користувачам, з «липким» бітом (режим 1777): кожен учень "
               "дописує лише у свій файл і не може видалити чужий.\n";
    out << "Кожен завершений тест допише рядок у файл Results" << PathSeparator << "<комп'ютер>_<користувач>.csv. "
           "Звіт: rotanik-bank results\n";
    return ExitOk;
}

int JournalOff(const std::string& folder, std::ostream& out, std::ostream& err)
{
    const TJournalOff off = SwitchJournalOff(folder);
    const TResultsPlace& place = off.Place;
    switch (off.Status) {
    case jfBadLink:
        return SayBadLink(place, off.Reason, err);
    case jfOff:
        if (off.Removed) {
            out << "Журнал результатів вимкнено: порожню папку " << (place.Link ? "«" + place.Folder + "»" : "Results")
                << " видалено.";
            if (place.Link)
                out << " Посилання Results залишається: знову ввімкнути журнал можна командою rotanik-bank journal on.";
            out << "\n";
        } else if (place.Link) {
            out << "Журнал результатів уже вимкнено: папки «" << place.Folder << "», до якої веде Results, немає.\n";
        } else {
            out << "Журнал результатів уже вимкнено: папки Results немає.\n";
        }
        return ExitOk;
    case jfNotAFolder:
        err << "rotanik-bank: «" << place.Folder << "» — не папка; нічого не видалено.\n";
        return ExitFindings;
    case jfNotRemoved:
        err << "rotanik-bank: не вдалося видалити папку «" << place.Folder << "»: " << SystemReason(off.Error) << "\n";
        return ExitFindings;
    case jfNotEmpty:
        break;
    }
    const TJournalContents& contents = off.Contents;
    out << "Папка " << (place.Link ? "«" + place.Folder + "»" : "Results") << " не порожня";
    if (contents.FolderError)
        out << " (що в ній, прочитати не вдалося: " << SystemReason(contents.FolderError) << ")";
    else
        out << ": записів у ній — " << contents.Rows.size();
    if (contents.Skipped > 0)
        out << ", інших рядків — " << contents.Skipped;
    if (contents.OtherFiles > 0)
        out << ", інших файлів — " << contents.OtherFiles;
    out << ". Її залишено без змін, і журнал ведеться далі.\n"
           "Щоб вимкнути журнал, перенесіть файли з папки Results деінде (наприклад, в архів) "
           "і повторіть команду.\n";
    return ExitFindings;
}

std::size_t Width(const std::string& utf8)
{
    return DecodeUtf8(utf8).size();
}

std::string Padded(const std::string& text, std::size_t width, bool right)
{
    const std::size_t fill = width > Width(text) ? width - Width(text) : 0;
    return right ? std::string(fill, ' ') + text : text + std::string(fill, ' ');
}

void WriteColumns(const std::vector<std::vector<std::string>>& table, const std::vector<bool>& rightAligned,
                  std::ostream& out)
{
    std::vector<std::size_t> widths(rightAligned.size(), 0);
    for (const auto& row : table)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    for (const auto& row : table) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "  " : "") + Padded(row[i], widths[i], rightAligned[i]);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
    }
}

std::string ShownTime(const std::string& isoTime)
{
    std::string shown = isoTime;
    shown[10] = ' ';
    return shown;
}

std::string LevelShown(const std::string& level)
{
    return level.empty() ? "(без рівня)" : level;
}

// A mean with two decimals and the decimal comma.
std::string Mean(long total, long count)
{
    const long hundredths = (total * 200 + count) / (2 * count);  // rounded half up
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%02ld", hundredths / 100, hundredths % 100);
    return text;
}

// The table of runs, then per level the number of runs, the mean grade and how many runs got each
// grade 0 to 12; Ukrainian, UTF-8.
void WriteResultsTable(const std::vector<TJournalRow>& rows, std::ostream& out)
{
    if (rows.empty()) {
        out << "Записів немає.\n";
        return;
    }
    std::vector<std::vector<std::string>> table = {
        {"Дата і час", "Комп'ютер", "Користувач", "Рівень", "Правильні", "Неправильні", "Оцінка", "Секунди"}};
    for (const TJournalRow& row : rows) {
        const TJournalRecord& r = row.Record;
        table.push_back({ShownTime(r.Time), r.Computer, r.Login, LevelShown(r.Level), std::to_string(r.Correct),
                         std::to_string(r.Wrong), r.Grade, std::to_string(r.Seconds)});
    }
    WriteColumns(table, {false, false, false, false, true, true, true, true}, out);

    // The summary, level by level in the order of the menu; runs without a level come last.
    const std::vector<TLevelSummary> summaries = SummarizeByLevel(rows);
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
    std::vector<bool> right(totals[0].size(), true);
    right[0] = false;
    WriteColumns(totals, right, out);
}

// The note about lines that were skipped and files that could not be read; nothing when there
// were none.
void WriteSkippedNote(const TJournalContents& contents, std::ostream& out)
{
    if (contents.Skipped > 0) {
        out << "Примітка: пропущено рядків, що не є записами журналу (пошкоджені або чужі): " << contents.Skipped
            << " (";
        for (std::size_t i = 0; i < contents.SkippedWhere.size(); ++i)
            out << (i ? ", " : "") << contents.SkippedWhere[i];
        if (contents.SkippedWhere.size() < static_cast<std::size_t>(contents.Skipped))
            out << ", …";
        out << ").\n";
    }
    for (const std::string& file : contents.Unreadable)
        out << "Примітка: не вдалося прочитати файл " << file << ".\n";
}

}  // namespace

int RunJournal(const TCall& call)
{
    const std::vector<std::string>& positional = call.Line.Positional;
    if (!positional.empty() && positional[0] == "ask-name")
        return RunJournalAskName(call);
    if (positional.empty() || (positional[0] != "on" && positional[0] != "off"))
        return UsageError(call.Err, "команді journal потрібно on, off або ask-name, наприклад: rotanik-bank journal on");
    std::string folder;
    if (const auto failed = ResolveLastFolder(positional, 1, call.DefaultFolder, folder, call.Err))
        return *failed;
    return positional[0] == "on" ? JournalOn(folder, call.Out, call.Err) : JournalOff(folder, call.Out, call.Err);
}

int RunResults(const TCall& call)
{
    std::ostream& out = call.Out;
    std::ostream& err = call.Err;
    TResultsFilter filter;
    if (const std::string since = call.Line.Value("--since"); !since.empty()) {
        const auto parsed = ParseReportDate(since);
        if (!parsed)
            return UsageError(err, "дата «" + since + "» не розпізнана; пишіть РРРР-ММ-ДД або ДД.ММ.РРРР");
        filter.Since = *parsed;
    }
    if (const std::string levelName = call.Line.Value("--level"); !levelName.empty()) {
        TLevel level{};
        if (const auto failed = ResolveLevel(levelName, level, err))
            return *failed;
        filter.Level = level;
    }
    std::string folder;
    if (const auto failed = ResolveLastFolder(call.Line.Positional, 0, call.DefaultFolder, folder, err))
        return *failed;
    const std::string results = ResultsFolderName(folder);
    if (!IsFolder(results)) {
        err << "rotanik-bank: журнал результатів вимкнено: у папці «" << folder
            << "» немає папки Results. Увімкнути: rotanik-bank journal on\n";
        return ExitFindings;
    }
    const TJournalContents contents = ReadJournalFolder(results);
    if (contents.FolderError) {
        err << "rotanik-bank: не вдалося прочитати папку «" << results << "»: " << SystemReason(contents.FolderError)
            << "\n";
        return ExitFindings;
    }
    const std::vector<TJournalRow> rows = FilterRows(contents.Rows, filter);
    if (call.Line.Has("--csv")) {
        out << MergedJournalCsv(rows);
        WriteSkippedNote(contents, err);
    } else {
        out << "Журнал результатів: " << results << "\n\n";
        WriteResultsTable(rows, out);
        if (contents.Skipped > 0 || !contents.Unreadable.empty())
            out << "\n";
        WriteSkippedNote(contents, out);
    }
    return ExitOk;
}

void WriteJournalCheck(const std::string& folder, std::ostream& out)
{
    const TJournalCheck check = CheckJournal(folder);
    switch (check.State) {
    case jsOff:
        return;
    case jsNotAFolder:
        out << "Журнал результатів: помилка: «Results» у папці програми — не папка; результати не записуються.\n";
        return;
    case jsFolderDenied:
        out << "Журнал результатів: помилка: у папку Results не можна писати (" << SystemReason(check.Error)
            << "); результати тестів не записуються.\n";
        return;
    case jsOwnFileDenied:
        out << "Журнал результатів: помилка: у файл «" << check.OwnFile
            << "» не можна дописувати; результати цього користувача не записуються.\n";
        return;
    case jsWritable:
        out << "Журнал результатів: увімкнено, у папку Results можна писати.\n";
        return;
    }
}

}  // namespace bank
