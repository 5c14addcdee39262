#pragma once
// Who may do what: a folder made with its rights in the same call, who owns what stands at a path,
// a folder's own list of rights, what the account running this process may do at a path, and
// whether that account is an administrator or one of the teachers. Windows keeps rights in a list
// of entries per security identifier (SID), and the installer sets them (rotanik-layout); Linux
// keeps an owner, a group and permission bits, which the Debian package sets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/SystemError.h"

// The teachers' group as each system's installation makes it: the local group "RotanikTeachers"
// on Windows, the system group "rotanik" on Linux.
extern const std::string_view TeachersGroup;

// ---- Made and owned

// Makes the folder at path with the security descriptor given in Windows' SDDL
// ("O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"), in one call, so that the folder never exists without
// its rights, not even for a moment. ekExists when anything stands at path already, a link
// included, which is never followed. Linux's folders have no such descriptors: there it fails.
TSystemError MakeFolderWithRights(const std::string& path, const std::string& descriptor);

// Whether what stands at path, looked at itself and never through a link, belongs to the system,
// to the administrators or to the account running this process (the administrator who installs):
// SYSTEM, the group Administrators or this account on Windows, root or this user on Linux. No
// student can give a folder to any of them, so a folder they own was not made by a student.
TSystemError OwnedByAdministrators(const std::string& path, bool& administrative);

// What an entry of a list of rights lets its SID do to the folder or file that holds the list.
// Windows' rights come in many bits; these are the groups of them that tell a closed folder from
// an open one.
struct TRightsEntry {
    std::string Sid;          // "S-1-5-32-544"
    bool Allows = true;       // false: the entry denies
    bool InheritOnly = false; // it applies only to what the folder holds, not to the folder itself
    bool Inherited = false;   // it came from the parent folder
    bool Reads = false;       // list or read, read attributes, read the rights
    bool Adds = false;        // add files or folders, write data or append, write attributes
    bool Removes = false;     // delete it, or delete what it holds whatever their own rights say
    bool Governs = false;     // change its rights or its owner
};

struct TFolderRights {
    std::string OwnerSid;
    bool Protected = false;  // the parent's rights do not reach it (inheritance cut)
    std::vector<TRightsEntry> Entries;
};

// The owner and the list of rights of what stands at path, looked at itself, never through a link.
// Windows only; on Linux it fails.
TSystemError ReadFolderRights(const std::string& path, TFolderRights& rights);

// The SID of an account or a group by its name ("RotanikTeachers", "ШКОЛА\opetrenko"), in its
// text form. ekNotFound when there is no such account. Windows only; on Linux it fails.
TSystemError SidOfAccount(const std::string& name, std::string& sid);

// Whether the file system that holds path keeps rights at all: NTFS and ReFS do, FAT and exFAT do
// not, and a folder on them is open to everybody whatever an installer asks. fileSystem is its
// name as the system gives it ("NTFS", "exFAT"). Linux: every file system the package can live
// on keeps modes; there it says so without asking.
TSystemError FileSystemKeepsRights(const std::string& path, bool& keeps, std::string& fileSystem);

// ---- What this account may do

// What the account running this process may do at path, with links followed as the programs
// follow them, as the system itself decides it (Windows: an access check of the process's token
// against the rights of what stands there and of its folder; Linux: access() for the effective
// user, and the owner and the sticky bit for removing), never from a table.
struct TAccess {
    bool Read = false;          // a file: read it; a folder: list it
    bool Write = false;         // a file: change what it holds; a folder: add files to it
    bool Append = false;        // a file: add to its end (a folder: as Write)
    bool Delete = false;        // remove or rename it
    bool ChangeRights = false;  // change who may do what to it, or its owner
};
TSystemError AccessOf(const std::string& path, TAccess& access);

// Whether this process acts with an administrator's rights: a member of Administrators whose
// rights are in force (an elevated process; under UAC an administrator's ordinary process acts as
// a user) on Windows, root on Linux.
bool ActsAsAdministrator();

// Whether this process's account is a member of the group named group. ekNotFound when the
// computer has no group of that name.
TSystemError MemberOfGroup(std::string_view group, bool& member);

// ---- What each system's installation lets the roles do

// Where the installed layouts of the two systems differ in who may do what, and the guide says
// so: Linux's teachers' group owns /var/lib/rotanik, the journal's folder is open to all with the
// sticky bit, and an owner may always change a file's mode; Windows' installer lets teachers only
// add to the data folder's folders, hides the journal's files from students and leaves the owners
// of files no more than the folders' lists give them.
struct TInstalledRules {
    bool TeachersRemoveBankFolders = false;  // a teacher may rename or remove a bank's folder
    bool OwnersChangeRights = false;         // whoever owns a file may change its rights
    bool StudentsListJournal = false;        // a student sees the names of the journal's files
    bool StudentsRewriteOwnJournal = false;  // a student may change or remove their own journal file
};
extern const TInstalledRules InstalledRules;
