// Files and folders on Windows. Every name goes to the system's wide (…W) functions as UTF-16, so
// Cyrillic letters and blanks in the program folder's path are no problem; every file is binary,
// so CR LF is written and read as it is.
//
// Windows refuses to open, rename or remove a file that some process holds open without allowing
// it (a sharing violation), and an antivirus or the search indexer often holds a new file for a
// moment: opens and renames of the program's own files are retried for a short, bounded while.
#include "core/platform/Files.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/WindowsApi.h"

#include <winioctl.h>

namespace {

// The byte that the program's locks lock: far past the end of any file.
constexpr DWORD LockOffsetHigh = 0x40000000;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD AttributesOf(const std::wstring& name)
{
    return ::GetFileAttributesW(name.c_str());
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

HANDLE OpenHeldFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    const auto deadline = std::chrono::steady_clock::now() + SharingRetryTime;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        const HANDLE handle = ::CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline)
            return handle;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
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
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

TReparseLink ReadReparseLink(const std::wstring& name, std::wstring& target, bool& relative)
{
    target.clear();
    relative = false;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return rlNone;
    const THandle link(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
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
    const std::wstring name = WideFromUtf8(fileName);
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
    std::wstring pattern = WideFromUtf8(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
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
    const std::wstring name = WideFromUtf8(path);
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
        if (::GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
            if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(tag.ReparseTag))
                return pkLink;
            return (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? pkFolder : pkFile;
        }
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
    const THandle handle(::CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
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
    const std::wstring name = WideFromUtf8(folder);
    const DWORD attributes = AttributesOf(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    // A link or junction in the folder's place is not the folder: removing it would remove the link.
    if (!IsFolderAttribute(attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ErrorOfCode(ERROR_DIRECTORY);
    return ::RemoveDirectoryW(name.c_str()) ? TSystemError{} : LastSystemError();
}

TSystemError CheckWriteAccess(const std::string& path)
{
    // The system's own access check: a handle asking for the right to add a file to the folder, or
    // to append to the file, is granted exactly when the user has that right.
    const std::wstring name = WideFromUtf8(path);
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
    if (::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr))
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
    const std::wstring name = WideFromUtf8(folder + PathSeparator + fileName);
    const auto deadline = std::chrono::steady_clock::now() + lockWait;

    // A link in the file's place is opened as itself and then refused, never followed.
    THandle file;
    for (;;) {
        file.Reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
        if (file.Valid() || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!file.Valid())
        return {aoFailed, OpenError(name)};
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        return {aoFailed, ErrorOfCode(ERROR_NOT_SUPPORTED)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info))
        return {aoFailed, LastSystemError()};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {aoFailed, SystemErrorOfKind(ekIsFolder)};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return {aoFailed, ErrorOfCode(ERROR_CANT_ACCESS_FILE)};

    while (!TakeLock(file.Get(), LOCKFILE_FAIL_IMMEDIATELY)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return {aoFailed, ErrorOfCode(code)};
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
    if (target.Size > 0) {
        char last = 0;
        DWORD got = 0;
        OVERLAPPED place = At(target.Size - 1);
        target.EndsWithLineBreak = ::ReadFile(file.Get(), &last, 1, &got, &place) && got == 1 && last == '\n';
    }

    const std::optional<std::string> bytes = bytesFor(target);
    if (!bytes)
        return {aoFailed, ErrorOfCode(ERROR_ACCESS_DENIED)};
    DWORD written = 0;
    OVERLAPPED place = At(target.Size);
    const bool wrote = ::WriteFile(file.Get(), bytes->data(), static_cast<DWORD>(bytes->size()), &written, &place);
    if (!wrote || written != bytes->size()) {
        const TSystemError error = wrote ? TSystemError{0, ekOther} : LastSystemError();
        // A full disk or a broken share: take back whatever part of the line went in.
        LARGE_INTEGER back{};
        back.QuadPart = size.QuadPart;
        if (::SetFilePointerEx(file.Get(), back, nullptr, FILE_BEGIN))
            ::SetEndOfFile(file.Get());
        return {aoFailed, error};
    }
    return {};
}
