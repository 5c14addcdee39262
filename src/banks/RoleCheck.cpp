/*
 * Works out which role the running account has, then checks place by place whether what the system
 * lets it do matches what that role should be allowed. CheckRoleRights detects the role through a
 * TRightsProbe (administrator first, then teachers' group member, else student) and picks the role
 * to judge by. It then drives a TChecker over the program folder, the data folder behind linked
 * banks, each bank folder and its question files, prog.ini, its lock, Results and the account's
 * journal file. For each place the checker tallies the allowed deeds into a TPlaceReport, and
 * Judge compares them with the Expected table, adding one sentence per deed the account has too
 * much or too little of. Every result accumulates in one TRoleReport, which the checker holds by
 * reference.
 */
#include "banks/RoleCheck.h"

#include "banks/LevelName.h"
#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/Utf8.h"
#include "core/platform/Machine.h"
#include "core/platform/Paths.h"

namespace banks {

namespace {

// Must fails when any counted item lacks the deed, MustNot fails when any item has it, and May is
// never reported.
enum class TShould { Must, MustNot, May };

// What a role should be able to do at a place: read, write (a folder: add files), append, delete
// (or rename), change rights.
struct TExpected {
    // The field order is the deed numbering 0 to 4 that Verb and Judge index by.
    TShould Read, Write, Append, Delete, ChangeRights;
};

// The rows of the role table; the report kind is chosen separately by the caller, so BankFolder is
// judged as a Folder and BankFiles as Files.
enum class TPlace { ProgramFolder, DataFolder, BankFolder, BankFiles, ProgIni, Lock, Results, OwnJournal };

// One-letter shorthands, so each table row in Expected reads as five columns in field order.
constexpr TShould M = TShould::Must, N = TShould::MustNot, Y = TShould::May;

// The rules of the installed layouts (the guide's «Хто що може»), the same on both systems except
// where InstalledRules says the two installations differ.
TExpected Expected(TRole role, TPlace place, const TInstalledRules& rules)
{
    // Whether a non-administrator may change rights on what it owns depends on the installation,
    // and this one value fills every such cell.
    const TShould owners = rules.OwnersChangeRights ? Y : N;
    switch (role) {
    case TRole::Administrator:
        // An administrator has the same row at every place.
        return {M, M, M, Y, Y};
    case TRole::Teacher:
        switch (place) {
        case TPlace::ProgramFolder: return {M, N, N, N, N};
        case TPlace::DataFolder: return {M, M, M, N, N};
        case TPlace::BankFolder: return {M, M, M, rules.TeachersRemoveBankFolders ? Y : N, N};
        case TPlace::BankFiles:
        case TPlace::ProgIni: return {M, M, M, M, owners};
        case TPlace::Lock: return {M, Y, Y, Y, owners};
        case TPlace::Results: return {M, M, M, M, owners};  // journal on and off
        case TPlace::OwnJournal: return {M, Y, M, Y, owners};
        }
        break;
    case TRole::Student:
        switch (place) {
        case TPlace::ProgramFolder:
        case TPlace::BankFolder:
        case TPlace::BankFiles:
        case TPlace::ProgIni: return {M, N, N, N, N};
        case TPlace::DataFolder:
        case TPlace::Lock: return {Y, N, N, N, N};
        case TPlace::Results: return {rules.StudentsListJournal ? Y : N, M, M, N, N};
        case TPlace::OwnJournal: {
            const TShould rewrite = rules.StudentsRewriteOwnJournal ? Y : N;
            return {Y, rewrite, M, rewrite, owners};
        }
        }
        break;
    }
    // Reached only for an enum value the switches do not list; all May means such a place yields
    // no deviations.
    return {Y, Y, Y, Y, Y};
}

// The sentence-initial form of RoleName, which starts every deviation sentence.
std::string Capitalised(TRole role)
{
    switch (role) {
    case TRole::Student: return "Учень";
    case TRole::Teacher: return "Учитель";
    case TRole::Administrator: return "Адміністратор";
    }
    return "";
}

// What doing the deed is called at a place of the kind: deed 0 read, 1 write, 2 append, 3 delete,
// 4 change rights.
std::string Verb(TPlaceKind kind, int deed)
{
    if (kind == TPlaceKind::Folder) {
        static const char* const verbs[] = {"переглядати вміст цієї папки", "створювати тут файли",
                                            "створювати тут файли", "видалити чи перейменувати цю папку",
                                            "змінювати права на цю папку"};
        // Indexed directly by deed, so only 0 to 4 may be passed; Judge's loop keeps to that. A
        // folder's write and append share a text, and Judge skips append for folders anyway.
        return verbs[deed];
    }
    static const char* const verbs[] = {"читати", "змінювати", "дописувати", "видаляти чи перейменовувати",
                                        "змінювати права на"};
    return verbs[deed];
}

// For each deed, compares how many counted items allow it with the total count. For example, with
// Write set to Must and 7 files of which 5 are writable, tooLittle holds, 2 files are wrong, and
// the sentence says the role cannot change 2 of 7 files but should.
void Judge(TPlaceReport& place, TRole role, const TExpected& expected, const std::string& example)
{
    const TShould shoulds[] = {expected.Read, expected.Write, expected.Append, expected.Delete, expected.ChangeRights};
    const std::size_t counts[] = {place.Can.Read, place.Can.Write, place.Can.Append, place.Can.Delete,
                                  place.Can.ChangeRights};
    for (int deed = 0; deed < 5; ++deed) {
        // A folder's append is its write; only a journal file tells the two apart.
        if (deed == 2 && place.Kind != TPlaceKind::JournalFile)
            continue;
        const std::size_t can = counts[deed];
        const std::size_t all = place.Can.Count;
        // One item allowing a MustNot deed is already too much; one item lacking a Must deed is
        // already too little.
        const bool tooMuch = shoulds[deed] == TShould::MustNot && can > 0;
        const bool tooLittle = shoulds[deed] == TShould::Must && can < all;
        if (!tooMuch && !tooLittle)
            continue;
        std::string what = Verb(place.Kind, deed);
        if (place.Kind == TPlaceKind::Files) {
            // The number of offending files: with MustNot write and 3 of 10 files writable it is
            // 3; with Must read and 8 of 10 readable it is 2.
            const std::size_t wrong = tooMuch ? can : all - can;
            what += " " + std::to_string(wrong) + " з " + std::to_string(all) + " файлів";
            // A file is named only when some files are fine; when all are wrong, one name would
            // add nothing.
            if (!example.empty() && wrong < all)
                what += " (зокрема " + example + ")";
        } else if (place.Kind != TPlaceKind::Folder && deed == 4) {
            // A single file's change-rights verb needs an object, while the folder verbs already
            // carry one.
            what += " цей файл";
        }
        place.Deviations.push_back(Capitalised(role) + (tooMuch ? " може " : " не може ") + what + ", а " +
                                   (tooMuch ? "не повинен." : "повинен."));
    }
}

// Adds one item; bools add as 0 or 1, so each field ends as the number of items that allow that
// deed.
void Count(TPlaceAccess& can, const TAccess& access)
{
    ++can.Count;
    can.Read += access.Read;
    can.Write += access.Write;
    can.Append += access.Append;
    can.Delete += access.Delete;
    can.ChangeRights += access.ChangeRights;
}

// Where the link at path leads, as a full path; path itself when it is no link.
std::string LinkedPath(const TRightsProbe& probe, const std::string& programFolder, const std::string& path)
{
    std::string target;
    // Gives back path unchanged when it is no link, when the target cannot be read, or when the
    // target is empty.
    if (probe.KindOf(path, lkNoFollow) != pkLink || probe.LinkTarget(path, target) || target.empty())
        return path;
    // A relative target is joined to programFolder, so the result is a full path.
    if (!IsAbsolutePath(target))
        target = programFolder + target;
    // Trailing separators go, except on a one-character root, so the caller can cut the last name
    // off to find the containing folder.
    while (target.size() > 1 && IsPathSeparator(target.back()))
        target.pop_back();
    return target;
}

// Each call of Place or Files appends exactly one TPlaceReport to FReport.Places, on every path,
// so the caller can read Places.back() straight after.
class TChecker {
public:
    TChecker(const TRightsProbe& probe, const std::string& programFolder, TRoleReport& report)
        : FProbe(probe), FProgramFolder(programFolder), FReport(report)
    {
    }

    // One place: a folder or a file, judged when it is there. It is shown where a link in the
    // program folder leads, since that is the place whose rights count.
    void Place(const std::string& name, const std::string& path, TPlaceKind kind, TPlace place,
               const std::string& absent)
    {
        TPlaceReport report;
        report.Name = name;
        // The shown path is the link's destination, while the probing below follows links through
        // the original path.
        report.Path = LinkedPath(FProbe, FProgramFolder, path);
        report.Kind = kind;
        const TPathKind found = FProbe.KindOf(path, lkFollow);
        // A place of the wrong kind counts as absent, with a note saying it is not a folder or not
        // a file, and nothing is judged.
        const bool wanted = kind == TPlaceKind::Folder ? found == pkFolder : found == pkFile;
        if (!wanted) {
            report.Present = false;
            report.Note = found == pkNone ? absent : "тут не " + std::string(kind == TPlaceKind::Folder ? "папка" : "файл");
            FReport.Places.push_back(report);
            return;
        }
        TAccess access;
        // On failure the note records why, but counting and judging still go ahead with access as
        // AccessOf left it.
        if (const TSystemError error = FProbe.AccessOf(path, access))
            report.Note = "не вдалося перевірити: " + SystemErrorText(error.Code);
        Count(report.Can, access);
        // Judged by the judged role, which may differ from the detected one.
        Judge(report, FReport.Judged, Expected(FReport.Judged, place, FProbe.Rules()), "");
        FReport.Places.push_back(report);
    }

    // A bank's question files, counted together.
    void Files(const std::string& name, const std::string& folder, TLevel level)
    {
        TPlaceReport report;
        report.Name = name;
        report.Path = LinkedPath(FProbe, FProgramFolder, folder);
        report.Kind = TPlaceKind::Files;
        std::vector<std::string> names;
        if (FProbe.KindOf(folder, lkFollow) != pkFolder || FProbe.Names(folder, names)) {
            report.Present = false;
            report.Note = "не вдалося переглянути папку";
            FReport.Places.push_back(report);
            return;
        }
        const TExpected expected = Expected(FReport.Judged, TPlace::BankFiles, FProbe.Rules());
        // Only names that, after FoldCase, start with the level's prefix and end in ".tx" count;
        // anything else in the bank folder is ignored.
        const std::string prefix = FoldCase(LevelInfo(level).Prefix);
        std::string example;
        for (const std::string& file : names) {
            if (!FoldCase(file).starts_with(prefix) || !FoldCase(file).ends_with(".tx"))
                continue;
            const std::string path = FolderWithSeparator(folder) + file;
            // Names that do not resolve to a file, links followed, are skipped and not counted.
            if (FProbe.KindOf(path, lkFollow) != pkFile)
                continue;
            TAccess access;
            FProbe.AccessOf(path, access);
            Count(report.Can, access);
            // Marks the first file that breaks any of these rules, so Judge can name it as an
            // example.
            const bool odd = (expected.Write == TShould::MustNot && access.Write) ||
                             (expected.Write == TShould::Must && !access.Write) ||
                             (expected.Read == TShould::Must && !access.Read) ||
                             (expected.Delete == TShould::MustNot && access.Delete) ||
                             (expected.ChangeRights == TShould::MustNot && access.ChangeRights);
            if (odd && example.empty())
                example = file;
        }
        // No matching file at all: the place is shown as absent instead of being judged on a count
        // of zero.
        if (report.Can.Count == 0) {
            report.Present = false;
            report.Note = "файлів питань немає";
        } else {
            Judge(report, FReport.Judged, expected, example);
        }
        FReport.Places.push_back(report);
    }

private:
    const TRightsProbe& FProbe;
    std::string FProgramFolder;
    TRoleReport& FReport;
};

}  // namespace

// Folds the input's case and compares it with each role's name and its English word; the english
// array is indexed by the enum's value, so it must stay in Student, Teacher, Administrator order.
// Anything else, the empty string included, gives nullopt.
std::optional<TRole> ParseRole(const std::string& utf8)
{
    const std::string wanted = FoldCase(utf8);
    for (const TRole role : {TRole::Student, TRole::Teacher, TRole::Administrator}) {
        static const char* const english[] = {"student", "teacher", "administrator"};
        if (wanted == FoldCase(RoleName(role)) || wanted == english[static_cast<int>(role)])
            return role;
    }
    return std::nullopt;
}

std::string RoleName(TRole role)
{
    switch (role) {
    case TRole::Student: return "учень";
    case TRole::Teacher: return "учитель";
    case TRole::Administrator: return "адміністратор";
    }
    return "";
}

// The role-level deviations plus those of every place.
std::size_t TRoleReport::DeviationCount() const
{
    std::size_t count = RoleDeviations.size();
    for (const TPlaceReport& place : Places)
        count += place.Deviations.size();
    return count;
}

// Each method below forwards to the platform layer; only the teachers' group name is kept here.
TSystemRightsProbe::TSystemRightsProbe(std::string group) : FGroup(std::move(group)) {}

bool TSystemRightsProbe::ActsAsAdministrator() const
{
    return ::ActsAsAdministrator();
}

TSystemError TSystemRightsProbe::IsTeacher(bool& teacher) const
{
    return MemberOfGroup(FGroup, teacher);
}

std::string TSystemRightsProbe::TeachersGroupName() const
{
    return FGroup;
}

std::string TSystemRightsProbe::ComputerName() const
{
    return CurrentComputerName();
}

std::string TSystemRightsProbe::LoginName() const
{
    return CurrentLoginName();
}

TPathKind TSystemRightsProbe::KindOf(const std::string& path, TLinks links) const
{
    return PathKindOf(path, links);
}

TSystemError TSystemRightsProbe::LinkTarget(const std::string& path, std::string& target) const
{
    return ReadLinkTarget(path, target);
}

TSystemError TSystemRightsProbe::Names(const std::string& folder, std::vector<std::string>& names) const
{
    return FolderNames(folder, names);
}

TSystemError TSystemRightsProbe::AccessOf(const std::string& path, TAccess& access) const
{
    return ::AccessOf(path, access);
}

TInstalledRules TSystemRightsProbe::Rules() const
{
    return InstalledRules;
}

TRoleReport CheckRoleRights(const std::string& programFolder, const TRightsProbe& probe, std::optional<TRole> stated)
{
    TRoleReport report;
    const std::string computer = probe.ComputerName();
    // The computer part is added only when the system gives a name.
    report.Account = probe.LoginName() + (computer.empty() ? "" : " на комп'ютері " + computer);
    const std::string group = probe.TeachersGroupName();
    bool teacher = false;
    // Asked before the administrator test, because its error's kind is needed to explain a student
    // result.
    const TSystemError groupError = probe.IsTeacher(teacher);
    // Administrator wins over group membership, and a failed group query counts as not a teacher.
    if (probe.ActsAsAdministrator()) {
        report.Detected = TRole::Administrator;
        report.Why = "діє з правами адміністратора";
    } else if (!groupError && teacher) {
        report.Detected = TRole::Teacher;
        report.Why = "член групи " + group;
    } else {
        report.Detected = TRole::Student;
        // ekNotFound gets its own text: the group is missing on this computer, not merely lacking
        // the account.
        report.Why = groupError.Kind == ekNotFound ? "не адміністратор; групи " + group + " на цьому комп'ютері немає"
                                                   : "не адміністратор і не член групи " + group;
    }
    // A stated role overrides the detected one; a mismatch is recorded, but every place is still
    // judged by the stated role.
    report.Judged = stated.value_or(report.Detected);
    if (report.Judged != report.Detected)
        report.RoleDeviations.push_back("Обліковий запис має роль «" + RoleName(report.Detected) + "» (" + report.Why +
                                        "), а перевіряли його як роль «" + RoleName(report.Judged) + "».");

    // The checker writes into report by reference, so report must outlive it.
    TChecker check(probe, programFolder, report);
    check.Place("Папка програми", programFolder, TPlaceKind::Folder, TPlace::ProgramFolder, "");
    // The banks, and the folder that holds them when they are links into it (the installed layouts).
    const std::string nuz = programFolder + LevelInfo(lvEasy).Folder;
    // Only the easy bank's folder is used to find the data folder: if it is a link, the folder it
    // leads into is taken as the data folder.
    const std::string realNuz = LinkedPath(probe, programFolder, nuz);
    if (realNuz != nuz) {
        // Cuts the last name off the link's destination, keeping its separator; a destination such
        // as /srv/data/bank gives /srv/data/.
        const std::string data = realNuz.substr(0, realNuz.size() - FileNamePart(realNuz).size());
        check.Place("Папка даних", data, TPlaceKind::Folder, TPlace::DataFolder, "папки немає");
    }
    for (const TLevel level : AllLevels) {
        const std::string folder = programFolder + LevelInfo(level).Folder;
        const std::string bank = "Банк «" + LevelCaption(level) + "»";
        check.Place(bank, folder, TPlaceKind::Folder, TPlace::BankFolder, "папки банку немає");
        // Places.back() is the bank folder's report just added, so its files are listed only when
        // the folder is there.
        if (report.Places.back().Present)
            check.Files("Питання банку «" + LevelCaption(level) + "»", folder, level);
    }
    check.Place("prog.ini", programFolder + "prog.ini", TPlaceKind::File, TPlace::ProgIni,
                "файлу ще немає: він з'явиться, коли вчитель уперше щось запише");
    check.Place("Файл блокування prog.ini.lock", programFolder + "prog.ini.lock", TPlaceKind::File, TPlace::Lock,
                "файлу немає");
    const std::string results = programFolder + "Results";
    check.Place("Журнал результатів (Results)", results, TPlaceKind::Folder, TPlace::Results,
                "журнал вимкнено: папки Results немає");
    // The journal file is looked for only when Results exists; its name comes from the computer
    // and login names.
    if (report.Places.back().Present)
        check.Place("Ваш файл журналу", FolderWithSeparator(results) + JournalFileName(computer, probe.LoginName()),
                    TPlaceKind::JournalFile, TPlace::OwnJournal, "файлу ще немає: він з'явиться після першого тесту");
    return report;
}

}  // namespace banks
