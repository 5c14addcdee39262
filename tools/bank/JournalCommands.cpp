#include "bank/JournalCommands.h"

#include <filesystem>

#include "bank/BankTool.h"
#include "bank/ResultsPlace.h"
#include "bank/ResultsReport.h"
#include "bank/ToolPlatform.h"
#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/Platform.h"

namespace bank {
namespace {

struct TJournalLine {
    std::string Command;
    std::vector<std::string> Positional;
    std::string Since;
    std::string Level;
    bool Csv = false;
    bool Help = false;
    std::string Problem;  // a usage mistake found while reading the arguments
};

bool TakesValue(const std::string& arg)
{
    return arg == "--since" || arg == "--level";
}

TJournalLine ParseCommandLine(const std::vector<std::string>& args)
{
    TJournalLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::string value;
            std::string name = arg;
            if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            } else if (TakesValue(arg)) {
                if (i + 1 >= args.size()) {
                    line.Problem = "параметрові " + arg + " потрібне значення";
                    continue;
                }
                value = args[++i];
            }
            if (arg == "--")
                optionsEnded = true;
            else if (arg == "--help" || arg == "-h")
                line.Help = true;
            else if (arg == "--csv")
                line.Csv = true;
            else if (name == "--since")
                line.Since = value;
            else if (name == "--level")
                line.Level = value;
            else if (line.Problem.empty())
                line.Problem = "невідомий параметр «" + arg + "»";
            continue;
        }
        if (line.Command.empty())
            line.Command = arg;
        else
            line.Positional.push_back(arg);
    }
    return line;
}

// The folder after the command's own words; anything past it is a usage mistake.
std::optional<int> ResolveLastFolder(const std::vector<std::string>& positional, std::size_t index,
                                     const std::string& defaultFolder, std::string& folder, std::ostream& err)
{
    if (positional.size() > index + 1)
        return UsageError(err, "забагато аргументів");
    return ResolveFolder(positional, index, defaultFolder, folder, err);
}

std::string Shown(const TResultsPlace& place)
{
    return place.Link ? place.Name + " → " + place.Folder : place.Name;
}

// Where the journal's folder lies; false once it is said why that cannot be told.
bool LocateOrSay(const std::string& folder, TResultsPlace& place, std::ostream& err)
{
    std::string reason;
    if (LocateResults(folder, place, reason))
        return true;
    err << "rotanik-bank: не вдалося прочитати посилання «" << place.Name << "»: " << reason << "\n";
    return false;
}

int JournalOn(const std::string& folder, std::ostream& out, std::ostream& err)
{
    TResultsPlace place;
    if (!LocateOrSay(folder, place, err))
        return ExitFindings;
    TJournalParent parent(place);
    if (const TSystemError error = parent.Open()) {
        err << "rotanik-bank: ";
        if (place.Link && (error.Kind == ekNotFound || error.Kind == ekNotFolder))
            err << "«Results» веде до «" << place.Folder << "», але папки «" << place.Parent << "» немає";
        else
            err << "не вдалося відкрити папку «" << place.Parent << "»: " << SystemReason(error);
        err << "; журнал не ввімкнено.\n";
        return ExitFindings;
    }
    bool existed = false;
    TInTheWay inTheWay = iwNothing;
    if (const TSystemError error = parent.MakeFolder(existed, inTheWay)) {
        err << "rotanik-bank: не вдалося створити папку «" << place.Folder << "»: ";
        if (inTheWay == iwLink)
            err << "на її місці лежить ще одне посилання, за яким програма не переходить";
        else if (inTheWay == iwFile)
            err << "на її місці лежить файл";
        else
            err << SystemReason(error);
        if (error.Kind == ekDenied)
            err << ". Увімкнути журнал може той, хто має право писати в папку «" << place.Parent << "»";
        err << "\n";
        return ExitFindings;
    }
    out << (existed ? "Журнал результатів уже ввімкнено: " : "Журнал результатів увімкнено: ") << Shown(place)
        << "\n";
    TSystemError shareError;
    switch (parent.Share(folder, shareError)) {
    case TJournalParent::shNotNeeded:
        break;
    case TJournalParent::shShared:
        out << "Папка відкрита для запису всім користувачам, з «липким» бітом (режим 1777): кожен учень "
               "дописує лише у свій файл і не може видалити чужий.\n";
        break;
    case TJournalParent::shFailed:
        err << "rotanik-bank: не вдалося відкрити папку для запису всім користувачам (" << SystemReason(shareError)
            << "); учні з іншими обліковими записами не зможуть у неї писати.\n";
        return ExitFindings;
    }
    out << "Кожен завершений тест допише рядок у файл Results" << PathSeparator << "<комп'ютер>_<користувач>.csv. "
           "Звіт: rotanik-bank results\n";
    return ExitOk;
}

int JournalOff(const std::string& folder, std::ostream& out, std::ostream& err)
{
    TResultsPlace place;
    if (!LocateOrSay(folder, place, err))
        return ExitFindings;
    std::error_code statusError;
    const auto status = std::filesystem::symlink_status(PathFromUtf8(place.Folder), statusError);
    if (!std::filesystem::exists(status)) {
        if (place.Link)
            out << "Журнал результатів уже вимкнено: папки «" << place.Folder << "», до якої веде Results, немає.\n";
        else
            out << "Журнал результатів уже вимкнено: папки Results немає.\n";
        return ExitOk;
    }
    if (!std::filesystem::is_directory(status)) {
        err << "rotanik-bank: «" << place.Folder << "» — не папка; нічого не видалено.\n";
        return ExitFindings;
    }
    const TSystemError error = RemoveEmptyFolder(place.Folder);
    if (!error) {
        out << "Журнал результатів вимкнено: порожню папку " << (place.Link ? "«" + place.Folder + "»" : "Results")
            << " видалено.";
        if (place.Link)
            out << " Посилання Results залишається: знову ввімкнути журнал можна командою rotanik-bank journal on.";
        out << "\n";
        return ExitOk;
    }
    if (error.Kind != ekNotEmpty && error.Kind != ekExists) {
        err << "rotanik-bank: не вдалося видалити папку «" << place.Folder << "»: " << SystemReason(error) << "\n";
        return ExitFindings;
    }
    const TJournalContents contents = ReadJournalFolder(place.Folder);
    out << "Папка " << (place.Link ? "«" + place.Folder + "»" : "Results") << " не порожня: записів у ній — "
        << contents.Rows.size();
    if (contents.Skipped > 0)
        out << ", інших рядків — " << contents.Skipped;
    if (contents.OtherFiles > 0)
        out << ", інших файлів — " << contents.OtherFiles;
    out << ". Її залишено без змін, і журнал ведеться далі.\n"
           "Щоб вимкнути журнал, перенесіть файли з папки Results деінде (наприклад, в архів) "
           "і повторіть команду.\n";
    return ExitFindings;
}

int RunJournal(const TJournalLine& line, const std::string& defaultFolder, std::ostream& out, std::ostream& err)
{
    if (line.Csv || !line.Since.empty() || !line.Level.empty())
        return UsageError(err, "команда journal приймає лише on або off і папку");
    if (line.Positional.empty() || (line.Positional[0] != "on" && line.Positional[0] != "off"))
        return UsageError(err, "команді journal потрібно on або off, наприклад: rotanik-bank journal on");
    std::string folder;
    if (const auto failed = ResolveLastFolder(line.Positional, 1, defaultFolder, folder, err))
        return *failed;
    return line.Positional[0] == "on" ? JournalOn(folder, out, err) : JournalOff(folder, out, err);
}

int RunResults(const TJournalLine& line, const std::string& defaultFolder, std::ostream& out, std::ostream& err)
{
    TResultsFilter filter;
    if (!line.Since.empty()) {
        const auto since = ParseReportDate(line.Since);
        if (!since)
            return UsageError(err, "дата «" + line.Since + "» не розпізнана; пишіть РРРР-ММ-ДД або ДД.ММ.РРРР");
        filter.Since = *since;
    }
    if (!line.Level.empty()) {
        TLevel level{};
        if (const auto failed = ResolveLevel(line.Level, level, err))
            return *failed;
        filter.Level = level;
    }
    std::string folder;
    if (const auto failed = ResolveLastFolder(line.Positional, 0, defaultFolder, folder, err))
        return *failed;
    const std::string results = ResultsFolderName(folder);
    if (!IsFolder(results)) {
        err << "rotanik-bank: журнал результатів вимкнено: у папці «" << folder
            << "» немає папки Results. Увімкнути: rotanik-bank journal on\n";
        return ExitFindings;
    }
    const TJournalContents contents = ReadJournalFolder(results);
    const std::vector<TJournalRow> rows = FilterRows(contents.Rows, filter);
    if (line.Csv) {
        WriteResultsCsv(rows, out);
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

}  // namespace

bool SharesResultsFolder(unsigned programFolderGroup, unsigned userGroup, unsigned userId)
{
    return userId == 0 || programFolderGroup != userGroup;
}

std::optional<int> RunJournalCommands(const std::vector<std::string>& args, const std::string& defaultFolder,
                                      std::ostream& out, std::ostream& err)
{
    const TJournalLine line = ParseCommandLine(args);
    if (line.Command != "journal" && line.Command != "results")
        return std::nullopt;
    if (line.Help) {
        out << HelpText();
        return ExitOk;
    }
    if (!line.Problem.empty())
        return UsageError(err, line.Problem);
    if (line.Command == "journal")
        return RunJournal(line, defaultFolder, out, err);
    return RunResults(line, defaultFolder, out, err);
}

void WriteJournalCheck(const std::string& folder, std::ostream& out)
{
    namespace fs = std::filesystem;
    const std::string results = ResultsFolderName(folder);
    std::error_code error;
    const fs::file_status byName = fs::symlink_status(PathFromUtf8(results), error);
    if (!fs::exists(byName))
        return;
    const fs::file_status reached = fs::status(PathFromUtf8(results), error);
    if (fs::is_symlink(byName) && error == std::errc::no_such_file_or_directory)
        return;  // a link to a folder not made yet, as the package ships it: the journal is off
    if (!fs::is_directory(reached)) {
        out << "Журнал результатів: помилка: «Results» у папці програми — не папка; результати не записуються.\n";
        return;
    }
    if (const TSystemError denied = CheckWriteAccess(results)) {
        out << "Журнал результатів: помилка: у папку Results не можна писати (" << SystemReason(denied)
            << "); результати тестів не записуються.\n";
        return;
    }
    const std::string own = results + PathSeparator + JournalFileName(CurrentComputerName(), CurrentLoginName());
    const fs::file_status file = fs::symlink_status(PathFromUtf8(own), error);
    if (fs::exists(file) && (!fs::is_regular_file(file) || CheckWriteAccess(own))) {
        out << "Журнал результатів: помилка: у файл «" << own
            << "» не можна дописувати; результати цього користувача не записуються.\n";
        return;
    }
    out << "Журнал результатів: увімкнено, у папку Results можна писати.\n";
}

}  // namespace bank
