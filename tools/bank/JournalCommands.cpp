#include "bank/JournalCommands.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bank/BankFiles.h"
#include "bank/BankTool.h"
#include "bank/ResultsPlace.h"
#include "bank/ResultsReport.h"
#include "core/Errors.h"
#include "core/JournalFile.h"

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

// An open folder that closes itself.
class TFolderHandle {
public:
    explicit TFolderHandle(int handle) : FHandle(handle) {}
    ~TFolderHandle()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    int Get() const { return FHandle; }

private:
    int FHandle;
};

// Gives the journal's folder the shared mode through a handle on the folder itself, opened by its
// name in its parent without following a link, so that a link put in its place is never followed
// to some other folder. A folder that already has the mode is left alone: switching on again
// works also for a teacher who does not own the folder another teacher made.
bool ShareFolder(int parent, const std::string& leaf, std::string& reason)
{
    const TFolderHandle folder(::openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (folder.Get() < 0 || ::fstat(folder.Get(), &info) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    if ((info.st_mode & 07777) == 01777)
        return true;
    if (::fchmod(folder.Get(), 01777) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}

std::string Shown(const TResultsPlace& place)
{
    return place.Link ? place.Name + " → " + place.Folder : place.Name;
}

int JournalOn(const std::string& folder, std::ostream& out, std::ostream& err)
{
    struct stat programFolder {};
    if (::stat(folder.c_str(), &programFolder) != 0)
        return UsageError(err, "папки «" + folder + "» немає");
    TResultsPlace place;
    std::string reason;
    if (!LocateResults(folder, place, reason)) {
        err << "rotanik-bank: не вдалося прочитати посилання «" << place.Name << "»: " << reason << "\n";
        return ExitFindings;
    }
    // The folder is made by its name in its parent, so only its last name could be a link, and
    // that one is never followed: a link to a link is refused rather than chased.
    const TFolderHandle parent(::open(place.Parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent.Get() < 0) {
        const int error = errno;
        err << "rotanik-bank: ";
        if (place.Link && (error == ENOENT || error == ENOTDIR))
            err << "«Results» веде до «" << place.Folder << "», але папки «" << place.Parent << "» немає";
        else
            err << "не вдалося відкрити папку «" << place.Parent << "»: " << SystemReason(error);
        err << "; журнал не ввімкнено.\n";
        return ExitFindings;
    }
    bool existed = false;
    if (::mkdirat(parent.Get(), place.Leaf.c_str(), 0755) != 0) {
        const int error = errno;
        struct stat info {};
        if (error != EEXIST || ::fstatat(parent.Get(), place.Leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode)) {
            err << "rotanik-bank: не вдалося створити папку «" << place.Folder << "»: ";
            if (error != EEXIST)
                err << SystemReason(error);
            else if (S_ISLNK(info.st_mode))
                err << "на її місці лежить ще одне посилання, за яким програма не йде";
            else
                err << "на її місці лежить файл";
            if (error == EACCES || error == EPERM)
                err << ". Увімкнути журнал може той, хто має право писати в папку «" << place.Parent << "»";
            err << "\n";
            return ExitFindings;
        }
        existed = true;
    }
    out << (existed ? "Журнал результатів уже ввімкнено: " : "Журнал результатів увімкнено: ") << Shown(place)
        << "\n";
    if (SharesResultsFolder(programFolder.st_gid, ::getegid(), ::geteuid())) {
        if (ShareFolder(parent.Get(), place.Leaf, reason)) {
            out << "Папка відкрита для запису всім користувачам, з «липким» бітом (режим 1777): кожен учень "
                   "дописує лише свій файл і не може видалити чужий.\n";
        } else {
            err << "rotanik-bank: не вдалося відкрити папку для запису всім користувачам (" << reason
                << "); учні з іншими обліковими записами не зможуть у неї писати.\n";
            return ExitFindings;
        }
    }
    out << "Кожен завершений тест допише рядок у файл Results/<комп'ютер>_<користувач>.csv. "
           "Звіт: rotanik-bank results\n";
    return ExitOk;
}

int JournalOff(const std::string& folder, std::ostream& out, std::ostream& err)
{
    TResultsPlace place;
    std::string reason;
    if (!LocateResults(folder, place, reason)) {
        err << "rotanik-bank: не вдалося прочитати посилання «" << place.Name << "»: " << reason << "\n";
        return ExitFindings;
    }
    struct stat info {};
    if (::lstat(place.Folder.c_str(), &info) != 0) {
        if (place.Link)
            out << "Журнал результатів уже вимкнено: папки «" << place.Folder << "», до якої веде Results, немає.\n";
        else
            out << "Журнал результатів уже вимкнено: папки Results немає.\n";
        return ExitOk;
    }
    if (!S_ISDIR(info.st_mode)) {
        err << "rotanik-bank: «" << place.Folder << "» — не папка; її не чіпаю.\n";
        return ExitFindings;
    }
    // rmdir never follows a link in the folder's place, so only the folder itself can go.
    if (::rmdir(place.Folder.c_str()) == 0) {
        out << "Журнал результатів вимкнено: порожню папку " << (place.Link ? "«" + place.Folder + "»" : "Results")
            << " видалено.";
        if (place.Link)
            out << " Посилання Results лишається: журнал знову ввімкне rotanik-bank journal on.";
        out << "\n";
        return ExitOk;
    }
    const int error = errno;
    if (error != ENOTEMPTY && error != EEXIST) {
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
    out << ". Її залишено, і журнал далі ведеться.\n"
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
    const std::string results = ResultsFolderName(folder);
    struct stat info {};
    if (::lstat(results.c_str(), &info) != 0)
        return;
    const bool link = S_ISLNK(info.st_mode);
    const bool reached = ::stat(results.c_str(), &info) == 0;
    if (!reached && errno == ENOENT && link)
        return;  // a link to a folder not made yet, as the package ships it: the journal is off
    if (!reached || !S_ISDIR(info.st_mode)) {
        out << "Журнал результатів: помилка: «Results» у папці програми — не папка; результати не записуються.\n";
        return;
    }
    if (::access(results.c_str(), W_OK | X_OK) != 0) {
        out << "Журнал результатів: помилка: у папку Results не можна писати (" << SystemReason(errno)
            << "); результати тестів не записуються.\n";
        return;
    }
    const std::string own = results + "/" + JournalFileName(CurrentComputerName(), CurrentLoginName());
    struct stat file {};
    if (::lstat(own.c_str(), &file) == 0 && (!S_ISREG(file.st_mode) || ::access(own.c_str(), W_OK) != 0)) {
        out << "Журнал результатів: помилка: у файл «" << own
            << "» не можна дописувати; результати цього користувача не записуються.\n";
        return;
    }
    out << "Журнал результатів: увімкнено, у папку Results можна писати.\n";
}

}  // namespace bank
