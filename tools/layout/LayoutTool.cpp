/*
 * Runs one helper command for each call. RunLayoutTool takes an optional leading --log FILE, looks
 * the command up in a static table, checks the number of arguments and runs the command with a
 * TSay, which writes each message to the output and, when a log is named, appends it there as
 * UTF-16LE. Each command returns its exit status: ExitDone, ExitFailed, a Look value, or the 2 and
 * 3 the usage text documents. The system work goes through core/platform; FolderRules supplies the
 * decisions that need no system calls.
 */
#include "layout/LayoutTool.h"

#include <ctime>
#include <functional>
#include <map>
#include <optional>

#include "core/platform/Files.h"
#include "core/platform/Machine.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "core/platform/Rights.h"
#include "core/platform/Trees.h"
#include "layout/FolderRules.h"

namespace layout {

namespace {

// Says a line to standard output and, when the installer names one, to its log.
class TSay {
public:
    TSay(std::ostream& out, std::string log) : FOut(out), FLog(std::move(log)) {}
    void operator()(const std::string& line) const
    {
        FOut << line << "\n";
        if (FLog.empty())
            return;
        // The log's folder is the path minus its file-name part. A bare file name leaves an empty
        // folder, which is replaced by ".".
        const std::string folder = FLog.substr(0, FLog.size() - FileNamePart(FLog).size());
        // The lambda sees the file as it stands when appending, so the byte-order mark goes in
        // only if the log is empty at that moment.
        AppendToFile(folder.empty() ? std::string(".") : folder, FileNamePart(FLog), std::chrono::seconds(5),
                     [&](const TAppendTarget& target) { return LogBytes(line, target.Size == 0); });
    }

private:
    std::ostream& FOut;
    std::string FLog;
};

// The system's words for an error, without the line break and full stop that end them.
std::string Why(const TSystemError& error)
{
    std::string reason = SystemErrorText(error.Code);
    // Strips trailing full stops and bytes up to the space, in any mix: "Access is denied.\r\n"
    // becomes "Access is denied".
    while (!reason.empty() && (reason.back() == '.' || static_cast<unsigned char>(reason.back()) <= ' '))
        reason.pop_back();
    return reason;
}

int Look(const std::string& path, const TSay& say)
{
    bool reparse = false;
    // A missing path is the expected case and returns LookNothing without a message; any other
    // failure to look stops here.
    if (const TSystemError error = ReparsePointAt(path, reparse)) {
        if (error.Kind == ekNotFound)
            return LookNothing;
        say(path + ": не вдалося роздивитися (" + Why(error) + ")");
        return ExitFailed;
    }
    // Reparse points are checked before the kind, so a junction to a folder is never taken for the
    // folder.
    if (reparse) {
        say(path + ": це посилання (з'єднання чи інша точка повторного аналізу), а не папка");
        return LookReparsePoint;
    }
    if (PathKindOf(path, lkNoFollow) != pkFolder) {
        say(path + ": це не папка");
        return LookNoFolder;
    }
    bool administrative = false;
    if (const TSystemError error = OwnedByAdministrators(path, administrative)) {
        say(path + ": не вдалося дізнатися власника (" + Why(error) + ")");
        return ExitFailed;
    }
    // An existing folder counts as the installer's own only when its owner is SYSTEM or
    // Administrators.
    if (!administrative) {
        say(path + ": власник папки — не SYSTEM і не адміністратори");
        return LookForeignFolder;
    }
    return LookOwnFolder;
}

int Make(const std::string& path, const std::string& descriptor, const TSay& say)
{
    // descriptor is the SDDL text from the command line; the usage text promises the folder is
    // made with those rights at once.
    if (const TSystemError error = MakeFolderWithRights(path, descriptor)) {
        say(path + ": не вдалося створити папку (" + Why(error) + ")");
        return ExitFailed;
    }
    say("Створено папку " + path);
    return ExitDone;
}

int Closed(const std::string& path, const std::string& group, const TSay& say)
{
    bool reparse = false;
    if (const TSystemError error = ReparsePointAt(path, reparse)) {
        say(path + ": не вдалося роздивитися (" + Why(error) + ")");
        return ExitFailed;
    }
    // A link is refused before its rights are read, so a link's rights are never judged as a
    // folder's.
    if (reparse) {
        say(path + ": це посилання, а не папка");
        return ExitFailed;
    }
    std::string teachers;
    // With no group, teachers stays empty, and OpenFolderProblem then lets no one but SYSTEM and
    // Administrators add to the folder.
    if (!group.empty()) {
        if (const TSystemError error = SidOfAccount(group, teachers)) {
            say(path + ": групи " + group + " немає (" + Why(error) + ")");
            return ExitFailed;
        }
    }
    TFolderRights rights;
    if (const TSystemError error = ReadFolderRights(path, rights)) {
        say(path + ": не вдалося прочитати права (" + Why(error) + ")");
        return ExitFailed;
    }
    if (const std::optional<std::string> problem = OpenFolderProblem(rights, teachers)) {
        say(path + ": права не такі, як треба: " + *problem);
        return ExitFailed;
    }
    return ExitDone;
}

int Aside(const std::string& path, const std::string& newName, const TSay& say)
{
    if (const TSystemError error = RenameWithoutFollowing(path, newName)) {
        say(path + ": не вдалося перейменувати на " + newName + " (" + Why(error) + ")");
        return ExitFailed;
    }
    say("Папку " + path + ", якої не створював інсталятор «Ротаніка», перейменовано на " + newName +
        "; нічого з неї не використано");
    return ExitDone;
}

int RemoveWhole(const std::string& path, const TSay& say)
{
    TTreeRemoval removal;
    const TSystemError error = RemoveTree(path, removal);
    // RemoveTree counts the links it removed without entering them and lists each item it left
    // with its error. Both are said even when the removal as a whole failed.
    if (removal.Links > 0)
        say(path + ": посилань видалено — " + std::to_string(removal.Links) +
            " (те, до чого вони ведуть, залишилося)");
    for (const auto& [left, why] : removal.Left)
        say("Не видалено " + left + " (" + Why(why) + ")");
    return error ? ExitFailed : ExitDone;
}

int RemoveLinkAt(const std::string& path, const TSay& say)
{
    bool removed = false;
    if (const TSystemError error = RemoveLink(path, removed)) {
        say(path + ": не вдалося видалити посилання (" + Why(error) + ")");
        return ExitFailed;
    }
    // A removed link and a path where nothing stands both end as done; 2 means something other
    // than a link stands there and is kept.
    if (!removed && PathKindOf(path, lkNoFollow) != pkNone)
        return 2;  // no link: left as it is
    return ExitDone;
}

int Running(const std::string& folder, const std::vector<std::string>& names, const TSay& say)
{
    std::vector<std::string> running;
    if (const TSystemError error = RunningProgramsIn(folder, names, running)) {
        say("Не вдалося перелічити запущені програми (" + Why(error) + ")");
        return ExitFailed;
    }
    for (const std::string& program : running)
        say("Запущено: " + program);
    // 3 tells the installer that at least one of the named programs from the folder is running;
    // each one is said first.
    return running.empty() ? ExitDone : 3;
}

int FileSystem(const std::string& path, const TSay& say)
{
    bool keeps = false;
    std::string name;
    if (const TSystemError error = FileSystemKeepsRights(path, keeps, name)) {
        say(path + ": не вдалося дізнатися файлову систему (" + Why(error) + ")");
        return ExitFailed;
    }
    if (!keeps) {
        say(path + ": файлова система " + name + " не зберігає прав доступу");
        // 3 means the file system cannot keep rights, as on FAT or exFAT according to the usage
        // text.
        return 3;
    }
    return ExitDone;
}

int Prune(const std::string& folder, const std::string& olderList, const std::string& newerList, const TSay& say)
{
    std::string older, newer;
    // A missing old list means there is nothing to prune.
    if (ReadWholeFile(olderList, older).Kind == ekNotFound)
        return ExitDone;  // an installation made before the list existed
    if (const TSystemError error = ReadWholeFile(newerList, newer)) {
        say(newerList + ": не вдалося прочитати (" + Why(error) + ")");
        return ExitFailed;
    }
    const std::string root = FolderWithSeparator(folder);
    int status = ExitDone;
    for (std::string name : NoLongerShipped(ReadFileList(older), ReadFileList(newer))) {
        // Names in a list may use either separator; they are turned into the system's own before
        // paths are built.
        for (char& c : name)
            if (c == '\\' || c == '/')
                c = PathSeparator;
        // No folder on the way may be a link: the file removed is the one in the program folder.
        bool throughLink = false;
        // Each folder on the way is checked in turn from the top down: for a\b\c.dll, a first,
        // then a\b.
        for (std::size_t at = name.find(PathSeparator); at != std::string::npos && !throughLink;
             at = name.find(PathSeparator, at + 1)) {
            bool reparse = false;
            // A failure to look counts as no link here; only a confirmed reparse point stops the
            // removal.
            throughLink = !ReparsePointAt(root + name.substr(0, at), reparse) && reparse;
        }
        // A file reached through a link is not removed and is reported as a failure of kind
        // ekOther.
        const TSystemError error = throughLink ? SystemErrorOfKind(ekOther) : RemovePlainFile(root + name);
        if (error) {
            say("Не видалено файл попередньої версії " + root + name + " (" + Why(error) + ")");
            status = ExitFailed;
            continue;
        }
        say("Видалено файл попередньої версії " + root + name);
        // Walks up from the file's folder, removing folders left empty, and stops at the first
        // removal that fails, such as for a folder still holding files. For a\b\c.dll it tries
        // a\b, then a.
        for (std::size_t at = name.rfind(PathSeparator); at != std::string::npos && at > 0;
             at = name.rfind(PathSeparator, at - 1)) {
            if (RemoveEmptyFolder(root + name.substr(0, at)))
                break;
        }
    }
    return status;
}

// Copies the files of a folder into another where no file of the same name stands, so that a
// teacher's file is never replaced and nothing is written through a link. A link in the target
// folder's place: status 3, nothing done.
int Fill(const std::string& from, const std::string& to, const TSay& say)
{
    bool reparse = false;
    TSystemError error = ReparsePointAt(to, reparse);
    // Only a missing target is made, by its name inside its opened parent; an existing folder goes
    // straight to copying.
    if (error.Kind == ekNotFound) {
        TOpenFolder parent;
        bool existed = false;
        TPathKind inTheWay = pkNone;
        const std::string name = FileNamePart(to);
        error = parent.Open(to.substr(0, to.size() - name.size()));
        if (!error)
            error = parent.MakeFolder(name, existed, inTheWay);
    } else if (!error && reparse) {
        say(to + ": це посилання, а не папка; нічого не скопійовано");
        return 3;
    }
    if (error) {
        say(to + ": не вдалося створити папку (" + Why(error) + ")");
        return ExitFailed;
    }
    std::vector<std::string> names;
    if (const TSystemError listError = FolderNames(from, names)) {
        say(from + ": не вдалося прочитати (" + Why(listError) + ")");
        return ExitFailed;
    }
    int status = ExitDone;
    std::size_t copied = 0;
    for (const std::string& name : names) {
        std::string bytes;
        // WriteNewFile fails with ekExists where a file of that name stands. That is how a
        // teacher's file is kept, and such a file is neither said nor counted as a failure.
        TSystemError fileError = ReadWholeFile(FolderWithSeparator(from) + name, bytes);
        if (!fileError)
            fileError = WriteNewFile(FolderWithSeparator(to) + name, bytes);
        if (!fileError)
            ++copied;
        else if (fileError.Kind != ekExists) {
            say("Не скопійовано " + FolderWithSeparator(to) + name + " (" + Why(fileError) + ")");
            status = ExitFailed;
        }
    }
    if (copied > 0)
        say(to + ": нових файлів — " + std::to_string(copied) + ", наявні залишено як були");
    return status;
}

// Appends the lines of a log that the installer kept aside to the log it keeps.
int KeepLog(const std::string& from, const std::string& to, const TSay& say)
{
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(from, bytes))
        return error.Kind == ekNotFound ? ExitDone : ExitFailed;
    // The source's byte-order mark is dropped so that it does not land mid-file; it is put back
    // only when the target is empty.
    if (bytes.starts_with("\xFF\xFE"))
        bytes.erase(0, 2);
    const std::string folder = to.substr(0, to.size() - FileNamePart(to).size());
    // The lambda decides from the target's size at the moment of appending, so a target created
    // meanwhile still gets the mark once.
    const TAppendResult result = AppendToFile(folder, FileNamePart(to), std::chrono::seconds(5), [&](const TAppendTarget& target) {
        return target.Size == 0 ? std::string("\xFF\xFE", 2) + bytes : bytes;
    });
    if (result.Outcome != aoAppended) {
        say(to + ": не вдалося дописати журнал встановлення (" + Why(result.Error) + ")");
        return ExitFailed;
    }
    return ExitDone;
}

// Each command name maps to its argument count and to a function that takes the arguments after
// the name and the TSay.
struct TCommand {
    std::size_t Arguments;  // how many it takes; SIZE_MAX: at least one
    std::function<int(const std::vector<std::string>&, const TSay&)> Run;
};

const std::map<std::string, TCommand>& Commands()
{
    // Built once, on the first call; a function-local static is initialised once even when threads
    // race.
    static const std::map<std::string, TCommand> commands = {
        {"look", {1, [](const auto& a, const TSay& say) { return Look(a[0], say); }}},
        {"make", {2, [](const auto& a, const TSay& say) { return Make(a[0], a[1], say); }}},
        {"closed", {1, [](const auto& a, const TSay& say) { return Closed(a[0], "", say); }}},
        {"closed-for", {2, [](const auto& a, const TSay& say) { return Closed(a[0], a[1], say); }}},
        {"aside", {2, [](const auto& a, const TSay& say) { return Aside(a[0], a[1], say); }}},
        {"remove-tree", {1, [](const auto& a, const TSay& say) { return RemoveWhole(a[0], say); }}},
        {"remove-link", {1, [](const auto& a, const TSay& say) { return RemoveLinkAt(a[0], say); }}},
        {"running", {SIZE_MAX, [](const auto& a, const TSay& say) {
             // The first argument is the folder and the rest are program names; the dispatcher
             // guarantees at least one name.
             return Running(a[0], std::vector<std::string>(a.begin() + 1, a.end()), say);
         }}},
        {"file-system", {1, [](const auto& a, const TSay& say) { return FileSystem(a[0], say); }}},
        {"prune", {3, [](const auto& a, const TSay& say) { return Prune(a[0], a[1], a[2], say); }}},
        {"fill", {2, [](const auto& a, const TSay& say) { return Fill(a[0], a[1], say); }}},
        {"keep-log", {2, [](const auto& a, const TSay& say) { return KeepLog(a[0], a[1], say); }}},
        {"say", {1, [](const auto& a, const TSay& say) {
             say(a[0]);
             return ExitDone;
         }}},
    };
    return commands;
}

}  // namespace

const std::string& UsageText()
{
    static const std::string text = R"(rotanik-layout — помічник інсталятора «Ротаніка»; його запускає сам інсталятор.

  rotanik-layout [--log ФАЙЛ] КОМАНДА ...
  look ШЛЯХ                 0 — нічого немає; 10 — папка, власник якої SYSTEM чи
                            адміністратори; 11 — посилання чи інша точка повторного
                            аналізу; 12 — папка іншого власника; 13 — не папка
  make ШЛЯХ SDDL            створює папку одразу з цими правами (0), 1 — ні
  closed ШЛЯХ               0 — папка закрита: власник SYSTEM чи адміністратори,
                            права не успадковано, змінювати її можуть лише вони
  closed-for ШЛЯХ ГРУПА     те саме, а групі надано права, крім видалення й зміни прав
  aside ШЛЯХ НОВИЙ-ШЛЯХ     перейменовує (посилання — як посилання), 0 чи 1
  remove-tree ШЛЯХ          видаляє папку з усім умістом, не заходячи в посилання
  remove-link ШЛЯХ          видаляє посилання (0); 2 — це не посилання, залишено
  running ПАПКА ІМ'Я...     0 — жодна з програм із цієї папки не запущена; 3 — запущена
  file-system ШЛЯХ          0 — файлова система зберігає права; 3 — ні (FAT, exFAT)
  prune ПАПКА СТАРИЙ НОВИЙ  видаляє файли зі старого переліку, яких немає в новому
  fill ЗВІДКИ КУДИ          копіює файли туди, де файлу з такою назвою ще немає;
                            3 — на місці папки КУДИ посилання, нічого не скопійовано
  keep-log ЗВІДКИ КУДИ      дописує журнал встановлення
  say ТЕКСТ                 записує рядок у журнал

--log ФАЙЛ: кожен рядок, який виводить помічник, дописується й у цей файл (UTF-16).
Код 1 — не вдалося; 64 — неправильний виклик.
)";
    return text;
}

int RunLayoutTool(const std::vector<std::string>& args, std::ostream& out)
{
    std::vector<std::string> rest = args;
    std::string log;
    // --log is recognised only in first place; after the command name it would be one of the
    // command's arguments.
    if (rest.size() >= 2 && rest[0] == "--log") {
        log = rest[1];
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    if (rest.empty() || rest[0] == "--help") {
        out << UsageText();
        // A bare call is a usage error; --help prints the same text but succeeds.
        return rest.empty() ? ExitUsage : ExitDone;
    }
    const auto found = Commands().find(rest[0]);
    const std::vector<std::string> arguments(rest.begin() + 1, rest.end());
    if (found == Commands().end() ||
        (found->second.Arguments == SIZE_MAX ? arguments.size() < 2 : arguments.size() != found->second.Arguments)) {
        out << "rotanik-layout: неправильний виклик\n" << UsageText();
        return ExitUsage;
    }
    // The TSay is built for this one call and lasts only while the command runs.
    return found->second.Run(arguments, TSay(out, log));
}

}  // namespace layout
