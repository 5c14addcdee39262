// Files and folders on Windows. Every name goes to the system's wide (…W) functions as UTF-16, so
// Cyrillic letters and blanks in the program folder's path are no problem; every file is binary,
// so CR LF is written and read as it is.
//
// Windows refuses to open, rename or remove a file that some process holds open without allowing
// it (a sharing violation), and an antivirus or the search indexer often holds a new file for a
// moment: opens and renames of the program's own files are retried for a short, bounded while.
//
// Every name reaches the system through NativePath, so that a folder deeper than the old limit of
// MAX_PATH works as any other.
#include "core/platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/PlatformShared.h"
#include "core/platform/WindowsApi.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <winioctl.h>

namespace {

// The byte that the program's locks lock: far past the end of any file.
constexpr DWORD LockOffsetHigh = 0x40000000;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD AttributesOf(const std::wstring& name)
{
    return ::GetFileAttributesW(name.c_str());
}

// The system's own clock and sleep.
class TSystemClock : public TRetryClock {
public:
    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void Pause(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }
};

TSystemClock SystemClock;
std::atomic<TRetryClock*> CurrentClock{&SystemClock};

// Whether a file, opened as itself (without following a link), and a file opened by its name the
// ordinary way are one and the same.
bool SameFile(HANDLE first, HANDLE second)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return ::GetFileInformationByHandle(first, &a) && ::GetFileInformationByHandle(second, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

// The layout of what FSCTL_GET_REPARSE_POINT gives for a symbolic link and for a junction
// (REPARSE_DATA_BUFFER of the driver kit's headers): the names lie in PathBuffer, at offsets in
// bytes, without closing zeros.
struct TReparseHeader {
    ULONG Tag;
    USHORT DataLength;
    USHORT Reserved;
    USHORT SubstituteNameOffset;
    USHORT SubstituteNameLength;
    USHORT PrintNameOffset;
    USHORT PrintNameLength;
};
constexpr std::size_t SymbolicLinkPathsAt = sizeof(TReparseHeader) + sizeof(ULONG);  // after its Flags
constexpr std::size_t JunctionPathsAt = sizeof(TReparseHeader);

// The system's own form of a path, "\??\C:\x" or "\??\UNC\server\share", as a user writes it.
std::wstring WithoutNtPrefix(std::wstring path)
{
    if (path.starts_with(L"\\??\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\??\\"))
        return path.substr(4);
    return path;
}

}  // namespace

// ---- What the implementation files share

void SetRetryClock(TRetryClock* clock)
{
    CurrentClock = clock != nullptr ? clock : &SystemClock;
}

bool RetryWhileHeld(std::chrono::milliseconds time, bool (*worthRetry)(DWORD code),
                    const std::function<bool()>& attempt)
{
    TRetryClock& clock = *CurrentClock.load();
    const auto deadline = clock.Now() + time;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        if (attempt())
            return true;
        const DWORD code = ::GetLastError();
        if (!worthRetry(code) || clock.Now() >= deadline) {
            ::SetLastError(code);
            return false;
        }
        clock.Pause(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

bool IsSharingViolation(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION;
}

HANDLE OpenHeldFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                    std::chrono::milliseconds retryTime)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    RetryWhileHeld(retryTime, IsSharingViolation, [&] {
        handle = ::CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    return handle;
}

bool HeldByAnother(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || code == ERROR_LOCK_VIOLATION;
}

bool IsFolderAttribute(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TSystemError OpenError(const std::wstring& name)
{
    const DWORD code = ::GetLastError();
    TSystemError error = ErrorOfCode(code);
    if (code == ERROR_ACCESS_DENIED && IsFolderAttribute(AttributesOf(name)))
        error.Kind = ekIsFolder;
    return error;
}

bool TakeLock(HANDLE handle, DWORD flags)
{
    OVERLAPPED place{};
    place.OffsetHigh = LockOffsetHigh;
    return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &place) != 0;
}

void ReleaseLock(HANDLE handle)
{
    OVERLAPPED place{};
    place.OffsetHigh = LockOffsetHigh;
    ::UnlockFileEx(handle, 0, 1, 0, &place);
}

bool IsLinkTag(DWORD tag)
{
    // Only these two lead elsewhere. A cloud file (IO_REPARSE_TAG_CLOUD_*), a deduplicated one
    // (IO_REPARSE_TAG_DEDUP), a compressed system file (IO_REPARSE_TAG_WOF) and the like carry
    // their own contents, which a filter of the system supplies: ordinary files.
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

TPathKind KindOfTaggedFile(DWORD attributes, DWORD reparseTag)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(reparseTag))
        return pkLink;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? pkFolder : pkFile;
}

TReparseLink ReadReparseLink(const std::wstring& name, std::wstring& target, bool& relative)
{
    target.clear();
    relative = false;
    const std::wstring native = NativePath(name);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return rlNone;
    const THandle link(::CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.Valid())
        return rlUnreadable;
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &got, nullptr))
        return rlUnreadable;
    TReparseHeader header{};
    if (got < sizeof header) {
        ::SetLastError(ERROR_INVALID_REPARSE_DATA);
        return rlUnreadable;
    }
    std::memcpy(&header, buffer.data(), sizeof header);
    std::size_t paths = 0;
    TReparseLink kind = rlNone;
    if (header.Tag == IO_REPARSE_TAG_SYMLINK) {
        ULONG flags = 0;
        if (got < SymbolicLinkPathsAt) {
            ::SetLastError(ERROR_INVALID_REPARSE_DATA);
            return rlUnreadable;
        }
        std::memcpy(&flags, buffer.data() + sizeof header, sizeof flags);
        relative = (flags & SYMLINK_FLAG_RELATIVE) != 0;
        paths = SymbolicLinkPathsAt;
        kind = rlSymbolicLink;
    } else if (header.Tag == IO_REPARSE_TAG_MOUNT_POINT) {
        paths = JunctionPathsAt;
        kind = rlJunction;
    } else {
        return rlNone;
    }
    // The name shown to users when there is one; else the system's own, without its prefix.
    const bool shown = header.PrintNameLength > 0;
    const std::size_t offset = paths + (shown ? header.PrintNameOffset : header.SubstituteNameOffset);
    const std::size_t length = shown ? header.PrintNameLength : header.SubstituteNameLength;
    if (length == 0 || offset + length > got) {
        ::SetLastError(ERROR_INVALID_REPARSE_DATA);
        return rlUnreadable;
    }
    target.resize(length / sizeof(wchar_t));
    std::memcpy(target.data(), buffer.data() + offset, target.size() * sizeof(wchar_t));
    if (!shown)
        target = WithoutNtPrefix(target);
    return kind;
}

// ---- Files and folders

TSystemError ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    const std::wstring name = NativePath(fileName);
    const THandle file(OpenHeldFile(name, GENERIC_READ, ShareAll, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file.Valid())
        return OpenError(name);
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            const TSystemError error = LastSystemError();
            bytes.clear();
            return error;
        }
        if (got == 0)
            return {};
        bytes.append(buffer, got);
    }
}

TSystemError ReadFilePart(const std::string& fileName, std::uint64_t offset, std::size_t count,
                          std::string& bytes)
{
    bytes.clear();
    const std::wstring name = WideFromUtf8(fileName);
    const THandle file(OpenHeldFile(name, GENERIC_READ, ShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!file.Valid())
        return OpenError(name);
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN))
        return LastSystemError();
    bytes.resize(count);
    std::size_t used = 0;
    while (used < count) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - used, 1u << 20));
        DWORD got = 0;
        if (!::ReadFile(file.Get(), bytes.data() + used, ask, &got, nullptr)) {
            const TSystemError error = LastSystemError();
            bytes.clear();
            return error;
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return {};
}

TSystemError FolderNames(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    const std::wstring pattern = NativePath(FolderWithSeparator(folder) + "*");
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // The code of a failed search does not tell a missing folder from a file in its place the
        // same way on every system (Wine's differs), so what stands there is looked at.
        const DWORD code = ::GetLastError();
        TSystemError lookError;
        switch (PathKindOf(folder, lkFollow, lookError)) {
        case pkFolder:
            // Nothing matched in a folder that holds nothing at all, not even "." (an empty drive).
            return code == ERROR_FILE_NOT_FOUND ? TSystemError{} : ErrorOfCode(code);
        case pkNone:
            return lookError;
        default:
            return ErrorOfCode(ERROR_DIRECTORY);
        }
    }
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8FromWide(name));
    } while (::FindNextFileW(search, &entry));
    const DWORD code = ::GetLastError();
    ::FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        names.clear();
        return ErrorOfCode(code);
    }
    return {};
}

TPathKind PathKindOf(const std::string& path, TLinks links, TSystemError& error)
{
    error = {};
    const bool follow = links == lkFollow;
    // A device name such as NUL exists in every folder, and only an open tells it from a file: the
    // C library's stat, and std::filesystem with it, finds no such file. Opening asks for no access
    // to the file's data, so no other program's sharing mode stands in the way. Followed, junctions
    // and links say they are folders whether or not what they lead to exists (as the installed
    // program's Results does while the journal is off): only what stands at their end counts, and
    // the open follows them there. Not followed, the open takes the link itself, whose tag says
    // whether it is a link (MinGW's std::filesystem sees no links at all).
    const std::wstring name = NativePath(path);
    const THandle handle(::CreateFileW(name.c_str(), follow ? 0 : FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                       OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                                       nullptr));
    if (!handle.Valid()) {
        error = LastSystemError();
        return pkNone;
    }
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK)
        return pkOther;
    if (!follow) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag))
            return KindOfTaggedFile(tag.FileAttributes, tag.ReparseTag);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) {
        error = LastSystemError();
        return pkNone;
    }
    if (!follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A file system that gives no tag with the attributes: the tag from the reparse data.
        std::wstring target;
        bool relative = false;
        const TReparseLink link = ReadReparseLink(name, target, relative);
        if (link == rlSymbolicLink || link == rlJunction)
            return pkLink;
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? pkFolder : pkFile;
}

TSystemError FileSizeOf(const std::string& path, std::uint64_t& size)
{
    size = 0;
    const THandle handle(::CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid())
        return LastSystemError();
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(handle.Get(), &bytes))
        return LastSystemError();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return {};
}

TSystemError ReadLinkTarget(const std::string& name, std::string& target)
{
    target.clear();
    std::wstring leadsTo;
    bool relative = false;
    switch (ReadReparseLink(WideFromUtf8(name), leadsTo, relative)) {
    case rlNone:
        return ErrorOfCode(ERROR_NOT_A_REPARSE_POINT);
    case rlUnreadable:
        return LastSystemError();
    case rlSymbolicLink:
    case rlJunction:
        break;
    }
    target = Utf8FromWide(leadsTo);
    return {};
}

TSystemError RemoveEmptyFolder(const std::string& folder)
{
    const std::wstring name = NativePath(folder);
    const DWORD attributes = AttributesOf(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    if (!IsFolderAttribute(attributes))
        return ErrorOfCode(ERROR_DIRECTORY);
    // A link or junction in the folder's place is not the folder: removing it would remove the
    // link. A folder that is a reparse point of another kind (a cloud folder) is a folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        std::wstring target;
        bool relative = false;
        switch (ReadReparseLink(name, target, relative)) {
        case rlNone:
            break;
        case rlUnreadable:
            return LastSystemError();
        case rlSymbolicLink:
        case rlJunction:
            return ErrorOfCode(ERROR_DIRECTORY);
        }
    }
    return ::RemoveDirectoryW(name.c_str()) ? TSystemError{} : LastSystemError();
}

TSystemError CheckWriteAccess(const std::string& path)
{
    // The system's own access check: a handle asking for the right to add a file to the folder, or
    // to append to the file, is granted exactly when the user has that right.
    const std::wstring name = NativePath(path);
    const DWORD attributes = AttributesOf(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    const bool folder = IsFolderAttribute(attributes);
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ErrorOfCode(ERROR_ACCESS_DENIED);
    const THandle handle(::CreateFileW(name.c_str(), folder ? FILE_ADD_FILE : FILE_APPEND_DATA, ShareAll, nullptr,
                                       OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    return handle.Valid() ? TSystemError{} : LastSystemError();
}

TSystemError OwnerOf(const std::string&, TUserIds& owner)
{
    owner = TUserIds();
    return ErrorOfCode(ERROR_NOT_SUPPORTED);
}

TSystemError OwnerAccountOf(const std::wstring& name, TFileOwner& owner)
{
    owner = TFileOwner();
    // READ_CONTROL reads the security descriptor; the handle follows links as a read would.
    const THandle file(::CreateFileW(name.c_str(), READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid())
        return LastSystemError();
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = ::GetSecurityInfo(file.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr,
                                           nullptr, nullptr, &descriptor);
    if (status != ERROR_SUCCESS)
        return ErrorOfCode(status);
    const std::unique_ptr<void, HLOCAL (*)(HLOCAL)> held(descriptor, &::LocalFree);
    if (sid == nullptr || !::IsValidSid(sid))
        return ErrorOfCode(ERROR_INVALID_SID);
    LPWSTR text = nullptr;
    if (::ConvertSidToStringSidW(sid, &text)) {
        owner.Id = Utf8FromWide(text);
        ::LocalFree(text);
    }
    wchar_t account[257] = {};
    DWORD accountLength = 257;
    wchar_t domain[257] = {};
    DWORD domainLength = 257;
    SID_NAME_USE use = SidTypeUnknown;
    const bool named = ::LookupAccountSidW(nullptr, sid, account, &accountLength, domain, &domainLength, &use);
    owner.Name = named ? Utf8FromWide(account) : std::string();
    // The installer's service account, which owns what an installation put in place.
    constexpr std::string_view TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
    if (::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
        owner.Id == TrustedInstaller)
        owner.Kind = onAdministrative;
    else if (!named)
        owner.Kind = onUnnamed;
    else
        owner.Kind = use == SidTypeUser ? onUser : onAdministrative;  // a group: no single student's
    return {};
}

TSystemError FileOwnerOf(const std::string& path, TFileOwner& owner)
{
    owner = TFileOwner();
    // Wine makes every file the Linux user's who runs it and shows some owner of its own choosing.
    const HMODULE system = ::GetModuleHandleW(L"ntdll.dll");
    if (system != nullptr && ::GetProcAddress(system, "wine_get_version") != nullptr)
        return {};
    return OwnerAccountOf(NativePath(path), owner);
}

// ---- A folder held open
//
// Windows makes the folder by its full name: its rights come from the folder that holds it, and a
// junction in the parent's place is followed as the program follows it.

TOpenFolder::~TOpenFolder() = default;

TSystemError TOpenFolder::Open(const std::string& folder)
{
    TSystemError error;
    switch (PathKindOf(folder, lkFollow, error)) {
    case pkFolder:
        FPath = folder;
        return {};
    case pkNone:
        return error;
    case pkFile:
    case pkOther:
    case pkLink:
        break;
    }
    return ErrorOfCode(ERROR_DIRECTORY);
}

TSystemError TOpenFolder::MakeFolder(const std::string& name, bool& existed, TPathKind& inTheWay)
{
    existed = false;
    inTheWay = pkNone;
    const std::string path = FolderWithSeparator(FPath) + name;
    if (::CreateDirectoryW(NativePath(path).c_str(), nullptr))
        return {};
    const TSystemError error = LastSystemError();
    if (error.Kind != ekExists)
        return error;
    TSystemError lookError;
    const TPathKind kind = PathKindOf(path, lkNoFollow, lookError);
    if (kind == pkFolder) {
        existed = true;
        return {};
    }
    inTheWay = kind == pkNone ? pkOther : kind;
    return error;
}

TSystemError TOpenFolder::OpenToEveryone(const std::string&)
{
    return ErrorOfCode(ERROR_NOT_SUPPORTED);  // a folder's access is its list of rights
}

// ---- Appending under a lock

TAppendResult AppendToFile(const std::string& folder, const std::string& fileName,
                           std::chrono::milliseconds lockWait, const TAppendBytes& bytesFor)
{
    TSystemError folderError;
    switch (PathKindOf(folder, lkFollow, folderError)) {
    case pkFolder:
        break;
    case pkNone:
        return {aoNoFolder, folderError};
    default:
        return {aoNoFolder, ErrorOfCode(ERROR_DIRECTORY)};
    }
    const std::string path = folder + PathSeparator + fileName;
    const std::wstring name = NativePath(path);
    const auto deadline = std::chrono::steady_clock::now() + lockWait;

    // Reading and appending, and nothing else: no FILE_WRITE_DATA, which would let the handle
    // rewrite what is there, and no WRITE_DAC or WRITE_OWNER. So a journal folder whose rights give
    // a file's owner only these (as the installer's do) works, and even the program cannot change a
    // row once it is in. Write-through takes each write to the disk before WriteFile returns, so
    // the row is safe also where the flush below is refused to a handle without GENERIC_WRITE.
    constexpr DWORD Access = FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_APPEND_DATA | SYNCHRONIZE;
    // A link in the file's place is opened as itself and then refused, never followed.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    THandle file;
    for (;;) {
        file.Reset(::CreateFileW(name.c_str(), Access, share, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH,
                                 nullptr));
        if (file.Valid() || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!file.Valid()) {
        // A spreadsheet program that has the file open keeps every other writer out.
        const bool busy = ::GetLastError() == ERROR_SHARING_VIOLATION;
        return {aoFailed, OpenError(name), busy};
    }
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        return {aoFailed, ErrorOfCode(ERROR_NOT_SUPPORTED)};
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
        // A file system that gives no tag: any reparse point is taken for a link.
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file.Get(), &info))
            return {aoFailed, LastSystemError()};
        tag.FileAttributes = info.dwFileAttributes;
        tag.ReparseTag = IO_REPARSE_TAG_SYMLINK;
    }
    switch (KindOfTaggedFile(tag.FileAttributes, tag.ReparseTag)) {
    case pkFile:
        break;
    case pkFolder:
        return {aoFailed, SystemErrorOfKind(ekIsFolder)};
    default:
        return {aoFailed, ErrorOfCode(ERROR_CANT_ACCESS_FILE)};  // a link: refused, never followed
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A cloud or deduplicated file, opened as itself so far, which would pass its filter by:
        // opened again the ordinary way, so that the filter supplies its contents, and kept only if
        // it is still the same file.
        THandle plain(::CreateFileW(name.c_str(), Access, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!plain.Valid())
            return {aoFailed, OpenError(name)};
        if (!SameFile(file.Get(), plain.Get()))
            return {aoFailed, ErrorOfCode(ERROR_CANT_ACCESS_FILE)};
        file.Reset(plain.Get());
        plain.Release();
    }

    while (!TakeLock(file.Get(), LOCKFILE_FAIL_IMMEDIATELY)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return {aoFailed, ErrorOfCode(code), code == ERROR_LOCK_VIOLATION};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    struct TUnlock {
        HANDLE File;
        ~TUnlock() { ReleaseLock(File); }
    } unlock{file.Get()};

    // The size is read under the lock: whoever finds the file empty writes the header.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return {aoFailed, LastSystemError()};
    TAppendTarget target;
    target.Size = static_cast<std::uint64_t>(size.QuadPart);
    target.Read = [handle = file.Get()](std::uint64_t offset, std::size_t count, std::string& bytes) {
        bytes.assign(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 20));
            DWORD read = 0;
            OVERLAPPED place = At(offset + got);
            if (!::ReadFile(handle, bytes.data() + got, ask, &read, &place)) {
                if (::GetLastError() == ERROR_HANDLE_EOF)
                    break;
                const TSystemError error = LastSystemError();
                bytes.clear();
                return error;
            }
            if (read == 0)
                break;
            got += read;
        }
        bytes.resize(got);
        return TSystemError{};
    };
    if (target.Size > 0) {
        std::string last;
        target.EndsWithLineBreak = !target.Read(target.Size - 1, 1, last) && last == "\n";
    }

    const std::optional<std::string> bytes = bytesFor(target);
    if (!bytes)
        return {aoFailed, ErrorOfCode(ERROR_ACCESS_DENIED)};
    if (bytes->empty())
        return {};
    // At the end of the file, wherever that is by now: the handle may append only.
    DWORD written = 0;
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    const bool wrote = ::WriteFile(file.Get(), bytes->data(), static_cast<DWORD>(bytes->size()), &written, &atEnd);
    if (!wrote || written != bytes->size()) {
        // What went in stays: this handle cannot cut the file back. The caller keeps the bytes and
        // finds the open line at its next append.
        return {aoFailed, wrote ? TSystemError{0, ekOther} : LastSystemError()};
    }
    if (const TBeforeFlushSeam seam = BeforeFlushSeam())
        seam(path, target.Size);
    // The system's check of the flush asks for a handle that may write; one that may only append
    // passes it on current systems, and where it is refused, write-through has done the work.
    if (!::FlushFileBuffers(file.Get()) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return {aoFailed, LastSystemError()};
    return {};
}

bool IsNetworkFailure(const TSystemError& error)
{
    switch (static_cast<DWORD>(error.Code)) {
    case ERROR_REM_NOT_LIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETWORK_BUSY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_RESP:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NET_NAME:
    case ERROR_REQ_NOT_ACCEP:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NO_NET_OR_BAD_PATH:
    case ERROR_CONNECTION_REFUSED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_PORT_UNREACHABLE:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_NOT_CONNECTED:
        return error.Kind != ekNone;
    default:
        return false;
    }
}

// ---- The user's own folder

namespace {

// The text form of this user's security identifier, "S-1-5-21-…"; empty when it cannot be had.
std::wstring CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::wstring();
    const THandle held(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return std::wstring();
    TOKEN_USER user{};
    std::memcpy(&user, buffer.data(), sizeof user);
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(user.User.Sid, &text))
        return std::wstring();
    std::wstring sid = text;
    ::LocalFree(text);
    return sid;
}

}  // namespace

TSystemError MakePrivateFolder(const std::string& parent, const std::string& name, bool& existed)
{
    existed = false;
    const std::string path = FolderWithSeparator(parent) + name;
    // A protected list of rights (nothing inherited from the parent) with one entry, this user's
    // full control, passed on to everything made inside.
    const std::wstring sid = CurrentUserSid();
    if (sid.empty())
        return LastSystemError();
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return LastSystemError();
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    const bool made = ::CreateDirectoryW(NativePath(path).c_str(), &attributes) != 0;
    const TSystemError error = made ? TSystemError{} : LastSystemError();
    ::LocalFree(descriptor);
    if (made || error.Kind != ekExists)
        return error;
    TSystemError lookError;
    if (PathKindOf(path, lkFollow, lookError) != pkFolder)
        return error;
    existed = true;
    return {};
}

TSystemError UserStateFolder(std::string& folder)
{
    folder.clear();
    if (const std::string given = UserStateFolderForTesting(); !given.empty())
        return MakeTestingStateFolder(given, folder);
    wchar_t base[MAX_PATH] = {};
    const HRESULT got = ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base);
    if (FAILED(got))
        return ErrorOfCode(HRESULT_CODE(got) != 0 ? HRESULT_CODE(got) : ERROR_PATH_NOT_FOUND);
    bool existed = false;
    const std::string local = Utf8FromWide(base);
    if (const TSystemError error = MakePrivateFolder(local, "Rotanik", existed))
        return error;
    folder = FolderWithSeparator(local) + "Rotanik";
    return {};
}

TSystemError RemoveFile(const std::string& fileName)
{
    return ::DeleteFileW(NativePath(fileName).c_str()) ? TSystemError{} : LastSystemError();
}
