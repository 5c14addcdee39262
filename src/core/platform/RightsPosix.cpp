// Who may do what, on Linux: the owner, the group and the mode of a file, access() for the
// effective user, and the groups this process holds.
#include "core/platform/Rights.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/PosixApi.h"

extern const std::string_view TeachersGroup = "rotanik";
// The Debian package: the group owns /var/lib/rotanik, Results is open to all with the sticky bit,
// and an owner may always change the mode of a file.
extern const TInstalledRules InstalledRules = {true, true, true, true};

namespace {

// exFAT's number in statfs, which not every kernel's headers name.
constexpr long ExfatMagic = 0x2011BAB0;

}  // namespace

// ---- Made and owned

TSystemError MakeFolderWithRights(const std::string&, const std::string&)
{
    return ErrorOfCode(ENOTSUP);  // Windows' descriptors: Linux's folders have a mode instead
}

TSystemError OwnedByAdministrators(const std::string& path, bool& administrative)
{
    administrative = false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return LastSystemError();
    administrative = status.st_uid == 0 || status.st_uid == ::geteuid();
    return {};
}

TSystemError ReadFolderRights(const std::string&, TFolderRights& rights)
{
    rights = TFolderRights();
    return ErrorOfCode(ENOTSUP);
}

TSystemError SidOfAccount(const std::string&, std::string& sid)
{
    sid.clear();
    return ErrorOfCode(ENOTSUP);
}

TSystemError FileSystemKeepsRights(const std::string& path, bool& keeps, std::string& fileSystem)
{
    keeps = false;
    fileSystem.clear();
    struct statfs status {};
    if (::statfs(path.c_str(), &status) != 0)
        return LastSystemError();
    // FAT and exFAT show one owner and one mode for everything, whatever is asked of them.
    if (status.f_type == MSDOS_SUPER_MAGIC)
        fileSystem = "vfat";
    else if (status.f_type == ExfatMagic)
        fileSystem = "exfat";
    keeps = fileSystem.empty();
    return {};
}

// ---- What this account may do

TSystemError AccessOf(const std::string& path, TAccess& access)
{
    access = TAccess();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return LastSystemError();
    const bool folder = S_ISDIR(status.st_mode);
    auto may = [&](const char* name, int mode) { return ::faccessat(AT_FDCWD, name, mode, AT_EACCESS) == 0; };
    access.Read = may(path.c_str(), R_OK);
    access.Write = may(path.c_str(), folder ? W_OK | X_OK : W_OK);
    access.Append = access.Write;
    const uid_t user = ::geteuid();
    access.ChangeRights = user == 0 || user == status.st_uid;
    // Removing takes the right to change the folder that holds what the links lead to; in a folder
    // with the sticky bit only the owner of the file, the owner of the folder and root may.
    char real[PATH_MAX] = {};
    if (::realpath(path.c_str(), real) == nullptr)
        return LastSystemError();
    std::string parent = real;
    parent = parent.substr(0, parent.size() - FileNamePart(parent).size());
    if (parent.empty())
        return {};  // the root folder
    struct stat parentStatus {};
    if (::stat(parent.c_str(), &parentStatus) != 0)
        return LastSystemError();
    const bool sticky = (parentStatus.st_mode & S_ISVTX) != 0;
    access.Delete = may(parent.c_str(), W_OK | X_OK) &&
                    (!sticky || user == 0 || user == status.st_uid || user == parentStatus.st_uid);
    return {};
}

bool ActsAsAdministrator()
{
    return ::geteuid() == 0;
}

TSystemError MemberOfGroup(std::string_view group, bool& member)
{
    member = false;
    const long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct group entry {};
    struct group* found = nullptr;
    const std::string name(group);
    const int code = ::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (code != 0)
        return ErrorOfCode(code);
    if (!found)
        return ErrorOfCode(ENOENT);
    if (::getegid() == found->gr_gid) {
        member = true;
        return {};
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && ::getgroups(count, groups.data()) < 0)
        return LastSystemError();
    for (const gid_t held : groups)
        member = member || held == found->gr_gid;
    return {};
}
