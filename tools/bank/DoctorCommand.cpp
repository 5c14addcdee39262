/*
 * Turns a role-rights report into Ukrainian text and runs the doctor command. RunDoctor resolves
 * the program folder from the positional words and optionally parses a --role to judge against. It
 * then probes the system rights with the teachers' group name and passes the result to
 * PrintRoleReport. That function writes the account, each place's access facts and deviations, and
 * returns the exit status from the deviation count.
 */
#include "bank/DoctorCommand.h"

#include "bank/BankTool.h"
#include "core/platform/Rights.h"

namespace bank {

namespace {

// "так", "ні", or "3 з 21" for a group of files of which some allow the deed.
std::string Answer(std::size_t can, std::size_t all)
{
    // Checked before the zero case, so an empty group (all 0, can 0) reads as "так"; 3 of 21 gives
    // "3 з 21".
    if (can == all)
        return "так";
    if (can == 0)
        return "ні";
    return std::to_string(can) + " з " + std::to_string(all);
}

std::string Facts(const banks::TPlaceReport& place)
{
    const banks::TPlaceAccess& can = place.Can;
    const std::size_t all = can.Count;
    // Folders are described by listing, creating files, deleting and changing rights; files by
    // reading and writing, with appending only for the journal file.
    if (place.Kind == banks::TPlaceKind::Folder)
        return "перегляд: " + Answer(can.Read, all) + "; створення файлів: " + Answer(can.Write, all) +
               "; видалення: " + Answer(can.Delete, all) + "; зміна прав: " + Answer(can.ChangeRights, all);
    std::string facts = "читання: " + Answer(can.Read, all) + "; запис: " + Answer(can.Write, all);
    if (place.Kind == banks::TPlaceKind::JournalFile)
        facts += "; дописування: " + Answer(can.Append, all);
    return facts + "; видалення: " + Answer(can.Delete, all) + "; зміна прав: " + Answer(can.ChangeRights, all);
}

}  // namespace

int PrintRoleReport(const banks::TRoleReport& report, const std::string& folder, std::ostream& out)
{
    out << "Перевірка прав у папці програми " << folder << "\n";
    out << "Обліковий запис: " << report.Account << " — " << banks::RoleName(report.Detected) << " ("
        << report.Why << ")\n";
    for (const std::string& deviation : report.RoleDeviations)
        out << "  ВІДХИЛЕННЯ: " << deviation << "\n";
    for (const banks::TPlaceReport& place : report.Places) {
        out << "\n" << place.Name << ": " << place.Path << "\n";
        // An absent place shows only its note, with no access facts or deviations.
        if (!place.Present) {
            out << "  " << place.Note << "\n";
            continue;
        }
        out << "  " << Facts(place) << "\n";
        if (!place.Note.empty())
            out << "  " << place.Note << "\n";
        for (const std::string& deviation : place.Deviations)
            out << "  ВІДХИЛЕННЯ: " << deviation << "\n";
    }
    // The verdict names report.Judged, while the account line above shows report.Detected; zero
    // deviations give ExitOk, any give ExitFindings.
    const std::size_t deviations = report.DeviationCount();
    const std::string role = banks::RoleName(report.Judged);
    if (deviations == 0) {
        out << "\nВідхилень немає: цей обліковий запис може саме те, що належить ролі «" << role << "».\n";
        return ExitOk;
    }
    out << "\nВідхилень: " << deviations << ". Права на цьому комп'ютері не такі, як належить ролі «" << role
        << "»: виправте їх або встановіть програму заново (див. «Посібник учителя», розділ «Встановлення»).\n";
    return ExitFindings;
}

int RunDoctor(const TCall& call)
{
    std::string folder;
    // A status here means the folder could not be settled and has already been reported, so it is
    // returned unchanged.
    if (const std::optional<int> status = ResolveLastFolder(call.Line.Positional, 0, call.DefaultFolder, folder, call.Err))
        return *status;
    std::optional<banks::TRole> stated;
    if (call.Line.Has("--role")) {
        // An unparseable --role value is a usage error. Without --role, stated stays empty and
        // CheckRoleRights receives no stated role.
        stated = banks::ParseRole(call.Line.Value("--role"));
        if (!stated)
            return UsageError(call.Err, "невідома роль «" + call.Line.Value("--role") +
                                            "»; можна: учень, учитель, адміністратор");
    }
    const banks::TSystemRightsProbe probe{std::string(TeachersGroup)};
    return PrintRoleReport(banks::CheckRoleRights(folder, probe, stated), folder, call.Out);
}

}  // namespace bank
