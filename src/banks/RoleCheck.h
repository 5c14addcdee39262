#pragma once
// Who may do what in an installed program's places, checked on the real machine for the account
// that runs the check (rotanik-bank doctor): per place (the program folder, the folder that holds
// the banks, each bank and its question files, prog.ini, its lock, Results and the account's own
// journal file) what the system lets this account do, and whether that is what its role should
// have. What the account can do always comes from the system (TRightsProbe::AccessOf), never from a
// table; the table says only what each role should be able to do.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Files.h"
#include "core/platform/Rights.h"

namespace banks {

enum class TRole { Student, Teacher, Administrator };

// "учень", "учитель", "адміністратор" (and student, teacher, administrator), in any letter case.
std::optional<TRole> ParseRole(const std::string& utf8);
// "учень", "учитель", "адміністратор".
std::string RoleName(TRole role);

// The system as the check sees it: the real one, or a test's where the system cannot refuse.
class TRightsProbe {
public:
    virtual ~TRightsProbe() = default;
    virtual bool ActsAsAdministrator() const = 0;
    // Whether the account belongs to the teachers' group; ekNotFound when there is no such group.
    virtual TSystemError IsTeacher(bool& teacher) const = 0;
    virtual std::string TeachersGroupName() const = 0;
    virtual std::string ComputerName() const = 0;
    virtual std::string LoginName() const = 0;
    // What stands at path, links followed (pkFolder, pkFile, pkNone ...), or the link itself.
    virtual TPathKind KindOf(const std::string& path, TLinks links) const = 0;
    // Where the link at path leads, as written in it.
    virtual TSystemError LinkTarget(const std::string& path, std::string& target) const = 0;
    virtual TSystemError Names(const std::string& folder, std::vector<std::string>& names) const = 0;
    virtual TSystemError AccessOf(const std::string& path, TAccess& access) const = 0;
    virtual TInstalledRules Rules() const = 0;
};

// The real system, through the platform layer; group is the teachers' group (TeachersGroup).
class TSystemRightsProbe : public TRightsProbe {
public:
    explicit TSystemRightsProbe(std::string group);
    bool ActsAsAdministrator() const override;
    TSystemError IsTeacher(bool& teacher) const override;
    std::string TeachersGroupName() const override;
    std::string ComputerName() const override;
    std::string LoginName() const override;
    TPathKind KindOf(const std::string& path, TLinks links) const override;
    TSystemError LinkTarget(const std::string& path, std::string& target) const override;
    TSystemError Names(const std::string& folder, std::vector<std::string>& names) const override;
    TSystemError AccessOf(const std::string& path, TAccess& access) const override;
    TInstalledRules Rules() const override;

private:
    std::string FGroup;
};

// What the account may do at a place, counted over its files where the place is a group of files
// (a bank's questions): of Count, how many allow each deed.
struct TPlaceAccess {
    std::size_t Count = 0;
    std::size_t Read = 0, Write = 0, Append = 0, Delete = 0, ChangeRights = 0;
};

enum class TPlaceKind { Folder, Files, File, JournalFile };

struct TPlaceReport {
    std::string Name;   // "Папка програми", "Банк «Легкі»" ...
    std::string Path;
    TPlaceKind Kind = TPlaceKind::Folder;
    bool Present = true;
    std::string Note;   // why a place was not checked, or what could not be looked at
    TPlaceAccess Can;
    std::vector<std::string> Deviations;  // each a sentence
};

struct TRoleReport {
    std::string Account;        // "PC07\ivanenko" or "ivanenko"
    TRole Detected = TRole::Student;
    TRole Judged = TRole::Student;
    std::string Why;            // why the account counts as Detected
    std::vector<std::string> RoleDeviations;
    std::vector<TPlaceReport> Places;

    std::size_t DeviationCount() const;
};

// Checks the places of the program folder (ending with a separator) for the account the probe
// runs as, judged by stated when given, else by the role the account has.
TRoleReport CheckRoleRights(const std::string& programFolder, const TRightsProbe& probe, std::optional<TRole> stated);

}  // namespace banks
