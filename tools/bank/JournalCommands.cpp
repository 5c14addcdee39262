// rotanik-bank journal on|off: the journal switched, and the check's line about it. What is done is
// the results library's (src/results); here it is said.
#include "bank/JournalCommands.h"

#include "bank/BankTool.h"
#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "results/JournalRows.h"
#include "results/JournalSwitch.h"

namespace bank {
namespace {

using namespace results;

// A link is shown with its target as "Results → <target>"; a plain folder by name only.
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

// Reports SwitchJournalOn's outcome. Every hard failure returns ExitFindings before the success
// line; joNotShared prints the success line first and then its warning.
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
        // joNoParent means the parent of the link's target is absent; joParentFailed means it
        // exists but could not be opened.
        if (on.Status == joNoParent)
            err << "«Results» веде до «" << place.Folder << "», але папки «" << place.Parent << "» немає";
        else
            err << "не вдалося відкрити папку «" << place.Parent << "»: " << SystemReason(on.Error);
        err << "; журнал не ввімкнено.\n";
        return ExitFindings;
    case joNotMade:
        err << "rotanik-bank: не вдалося створити папку «" << place.Folder << "»: ";
        // Whatever occupies the target's place is named before the system error. A denial adds,
        // after either, a note on who may switch the journal on.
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
    // joNotShared still counts as a finding: the folder exists, but other accounts cannot write
    // into it.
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

// Only jfOff succeeds. A non-empty folder is left untouched and described, so the journal keeps
// running.
int JournalOff(const std::string& folder, std::ostream& out, std::ostream& err)
{
    const TJournalOff off = SwitchJournalOff(folder);
    const TResultsPlace& place = off.Place;
    switch (off.Status) {
    case jfBadLink:
        return SayBadLink(place, off.Reason, err);
    case jfOff:
        // Removed tells whether this call deleted an empty folder; otherwise there was no folder
        // to delete, and the message distinguishes a link's target from Results itself.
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
    // When the folder cannot be listed, its error replaces the record count; skipped rows and
    // other files are added only when nonzero.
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

}  // namespace

// "ask-name" goes to its own handler before on/off are checked. For on/off, the optional folder
// comes after that word, hence index 1.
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

// Writes one line about the journal for the check, or nothing when it is off. jsWritable is the
// only state not reported as an error.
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
