// Who may do what, on Windows: security descriptors in SDDL, owners and lists of rights read from
// a handle opened on the object itself, the process's token for its groups, and attempted opens
// for what it may do.
#include "core/platform/Rights.h"

#include "core/platform/WindowsApi.h"

#include <aclapi.h>
#include <sddl.h>

#include <initializer_list>
#include <vector>

extern const std::string_view TeachersGroup = "RotanikTeachers";
extern const TInstalledRules InstalledRules = {};

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Memory the security functions hand out, given back to them when the scope ends.
template <typename T>
struct TLocal {
    T Pointer = nullptr;
    ~TLocal()
    {
        if (Pointer)
            ::LocalFree(Pointer);
    }
};

std::string SidText(PSID sid)
{
    TLocal<wchar_t*> text;
    if (!sid || !::ConvertSidToStringSidW(sid, &text.Pointer))
        return std::string();
    return Utf8FromWide(text.Pointer);
}

// The security descriptor of what stands at path, looked at itself.
TSystemError DescriptorOf(const std::string& path, SECURITY_INFORMATION parts, PSID* owner, PACL* list,
                          TLocal<PSECURITY_DESCRIPTOR>& descriptor)
{
    const THandle handle(::CreateFileW(NativePath(path).c_str(), READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid())
        return LastSystemError();
    const DWORD code =
        ::GetSecurityInfo(handle.Get(), SE_FILE_OBJECT, parts, owner, nullptr, list, nullptr, &descriptor.Pointer);
    return ErrorOfCode(code);
}

bool IsOneOf(PSID sid, std::initializer_list<WELL_KNOWN_SID_TYPE> kinds)
{
    for (const WELL_KNOWN_SID_TYPE kind : kinds)
        if (sid && ::IsWellKnownSid(sid, kind))
            return true;
    return false;
}

// Whether an open asking for access is granted. Windows checks the rights before the sharing: a
// sharing violation means the right is there and somebody holds the file.
bool Granted(const std::wstring& name, DWORD access)
{
    const THandle handle(::CreateFileW(name.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.Valid() || ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether sid is the account this process runs as.
bool IsThisAccount(PSID sid)
{
    HANDLE token = nullptr;
    if (!sid || !::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    std::vector<unsigned char> buffer(sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE);
    DWORD size = 0;
    const bool got = ::GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    ::CloseHandle(token);
    return got && ::EqualSid(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, sid);
}

bool InToken(PSID sid)
{
    BOOL member = FALSE;
    return ::CheckTokenMembership(nullptr, sid, &member) && member;
}

}  // namespace

// ---- Made and owned

TSystemError MakeFolderWithRights(const std::string& path, const std::string& descriptor)
{
    TLocal<PSECURITY_DESCRIPTOR> rights;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(WideFromUtf8(descriptor).c_str(), SDDL_REVISION_1,
                                                                &rights.Pointer, nullptr))
        return LastSystemError();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, rights.Pointer, FALSE};
    // CreateDirectory fails on any name that is taken, a junction or a link included, and never
    // makes anything at its end.
    if (!::CreateDirectoryW(NativePath(path).c_str(), &attributes))
        return LastSystemError();
    return {};
}

TSystemError OwnedByAdministrators(const std::string& path, bool& administrative)
{
    administrative = false;
    PSID owner = nullptr;
    TLocal<PSECURITY_DESCRIPTOR> descriptor;
    if (const TSystemError error = DescriptorOf(path, OWNER_SECURITY_INFORMATION, &owner, nullptr, descriptor))
        return error;
    administrative = IsOneOf(owner, {WinLocalSystemSid, WinBuiltinAdministratorsSid}) || IsThisAccount(owner);
    return {};
}

TSystemError ReadFolderRights(const std::string& path, TFolderRights& rights)
{
    rights = TFolderRights();
    PSID owner = nullptr;
    PACL list = nullptr;
    TLocal<PSECURITY_DESCRIPTOR> descriptor;
    if (const TSystemError error =
            DescriptorOf(path, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, &list, descriptor))
        return error;
    rights.OwnerSid = SidText(owner);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor.Pointer, &control, &revision))
        rights.Protected = (control & SE_DACL_PROTECTED) != 0;
    if (!list) {
        // No list at all lets everybody do everything.
        rights.Entries.push_back({"S-1-1-0", true, false, false, true, true, true, true});
        return {};
    }
    for (DWORD index = 0; index < list->AceCount; ++index) {
        void* raw = nullptr;
        if (!::GetAce(list, index, &raw))
            return LastSystemError();
        const auto* header = static_cast<const ACE_HEADER*>(raw);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
            continue;  // audit, object and conditional entries: none that a file's list holds
        // Both kinds lay out the same: header, mask, then the SID.
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
        const DWORD mask = ace->Mask;
        TRightsEntry entry;
        entry.Sid = SidText(const_cast<DWORD*>(&ace->SidStart));
        entry.Allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
        entry.InheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        entry.Inherited = (header->AceFlags & INHERITED_ACE) != 0;
        const bool all = (mask & GENERIC_ALL) != 0;
        entry.Reads = all || (mask & (GENERIC_READ | FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_READ_EA |
                                      READ_CONTROL)) != 0;
        entry.Adds = all || (mask & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                     FILE_WRITE_ATTRIBUTES)) != 0;
        entry.Removes = all || (mask & (DELETE | FILE_DELETE_CHILD)) != 0;
        entry.Governs = all || (mask & (WRITE_DAC | WRITE_OWNER)) != 0;
        rights.Entries.push_back(entry);
    }
    return {};
}

TSystemError SidOfAccount(const std::string& name, std::string& sid)
{
    sid.clear();
    std::vector<unsigned char> buffer(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(buffer.size());
    wchar_t domain[256] = {};
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!::LookupAccountNameW(nullptr, WideFromUtf8(name).c_str(), buffer.data(), &size, domain, &domainSize, &use)) {
        const DWORD code = ::GetLastError();
        return code == ERROR_NONE_MAPPED ? TSystemError{static_cast<int>(code), ekNotFound} : ErrorOfCode(code);
    }
    sid = SidText(buffer.data());
    return {};
}

TSystemError FileSystemKeepsRights(const std::string& path, bool& keeps, std::string& fileSystem)
{
    keeps = false;
    fileSystem.clear();
    wchar_t root[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(WideFromUtf8(path).c_str(), root, MAX_PATH))
        return LastSystemError();
    DWORD flags = 0;
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, name, MAX_PATH))
        return LastSystemError();
    fileSystem = Utf8FromWide(name);
    keeps = (flags & FILE_PERSISTENT_ACLS) != 0;
    return {};
}

// ---- What this account may do

TSystemError AccessOf(const std::string& path, TAccess& access)
{
    access = TAccess();
    const std::wstring name = NativePath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    // Opened by name, as the programs open it: a junction or a link is followed. Opening asks for
    // one right at a time and changes nothing; a folder's right to be removed comes from its own
    // list or from its parent's right to remove what it holds, and the system weighs both.
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    access.Read = Granted(name, folder ? FILE_LIST_DIRECTORY : FILE_READ_DATA);
    access.Write = Granted(name, folder ? FILE_ADD_FILE : FILE_WRITE_DATA);
    access.Append = Granted(name, folder ? FILE_ADD_FILE : FILE_APPEND_DATA);
    access.Delete = Granted(name, DELETE);
    access.ChangeRights = Granted(name, WRITE_DAC) || Granted(name, WRITE_OWNER);
    return {};
}

bool ActsAsAdministrator()
{
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return false;
    // Under UAC an administrator's ordinary token holds the group only to deny: no member then.
    return InToken(administrators);
}

TSystemError MemberOfGroup(std::string_view group, bool& member)
{
    member = false;
    std::vector<unsigned char> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    wchar_t domain[256] = {};
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!::LookupAccountNameW(nullptr, WideFromUtf8(group).c_str(), sid.data(), &size, domain, &domainSize, &use)) {
        const DWORD code = ::GetLastError();
        return code == ERROR_NONE_MAPPED ? TSystemError{static_cast<int>(code), ekNotFound} : ErrorOfCode(code);
    }
    member = InToken(sid.data());
    return {};
}
