// The platform interface on Windows. Every name goes to the system's wide (…W) functions as
// UTF-16, so Cyrillic letters and blanks in the program folder's path are no problem; every file is
// binary, so CR LF is written and read as it is.
//
// Two things work differently from Linux and shape this file. Windows refuses to rename or remove
// a file that some process holds open without allowing it (a sharing violation), and an antivirus
// or the search indexer often holds a new file for a moment: renames are retried for a short,
// bounded while. And a live writer's temporary file is told from a stale one not by a lock but by
// the same rule: the writer holds it open without letting anybody delete it until it closes it
// just before the rename, so a sweep that cannot open it for deletion leaves it alone.
#include "core/Platform.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "core/WindowsApi.h"

#include <winioctl.h>

namespace {

// How long a rename or an open waits, all told, for a file that another program holds.
constexpr std::chrono::milliseconds SharingRetryTime(1000);

// The byte that the program's locks lock: far past the end of any file, so that a lock never
// stands in the way of a program that reads the file meanwhile (Windows' locks are mandatory for
// the bytes they cover).
constexpr DWORD LockOffsetHigh = 0x40000000;

TSystemError ErrorOfCode(DWORD code)
{
    const int value = static_cast<int>(code);
    switch (code) {
    case ERROR_SUCCESS:
        return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return {value, ekNotFound};
    case ERROR_DIRECTORY:
        return {value, ekNotFolder};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return {value, ekExists};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return {value, ekDenied};
    case ERROR_DIR_NOT_EMPTY:
        return {value, ekNotEmpty};
    default:
        return {value, ekOther};
    }
}

// Another program holds the file for a moment, or the file is on its way out: worth a retry.
bool HeldByAnother(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || code == ERROR_LOCK_VIOLATION;
}

// Closes the handle when the scope ends, however it ends.
class THandle {
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() { Close(); }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle)
    {
        Close();
        FHandle = handle;
    }
    void Close()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE FHandle;
};

// Opens a file, trying again for a while when another program holds it without sharing.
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

DWORD AttributesOf(const std::wstring& name)
{
    return ::GetFileAttributesW(name.c_str());
}

bool IsFolderAttribute(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opening a folder as a file fails with "access denied"; the message keeps the system's words,
// the kind says what it is.
TSystemError OpenError(const std::wstring& name)
{
    const DWORD code = ::GetLastError();
    TSystemError error = ErrorOfCode(code);
    if (code == ERROR_ACCESS_DENIED && IsFolderAttribute(AttributesOf(name)))
        error.Kind = ekIsFolder;
    return error;
}

bool SetDeleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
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

}  // namespace

// ---- Text

std::wstring WideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
        return std::string();
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}

// ---- Links

namespace {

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

TReparseLink ReadReparseLink(const std::wstring& name, std::wstring& target, bool& relative)
{
    target.clear();
    relative = false;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return rlNone;
    const THandle link(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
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

// ---- Errors

TSystemError LastSystemError()
{
    return ErrorOfCode(::GetLastError());
}

TSystemError SystemErrorOfKind(TErrorKind kind)
{
    switch (kind) {
    case ekNone:
        return {};
    case ekNotFound:
        return ErrorOfCode(ERROR_FILE_NOT_FOUND);
    case ekIsFolder:
        return {ERROR_ACCESS_DENIED, ekIsFolder};  // what opening a folder as a file says
    case ekNotFolder:
        return ErrorOfCode(ERROR_DIRECTORY);
    case ekExists:
        return ErrorOfCode(ERROR_FILE_EXISTS);
    case ekDenied:
        return ErrorOfCode(ERROR_ACCESS_DENIED);
    case ekNotEmpty:
        return ErrorOfCode(ERROR_DIR_NOT_EMPTY);
    case ekOther:
        break;
    }
    return ErrorOfCode(ERROR_NOT_SUPPORTED);
}

std::string SystemErrorText(int code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "Error " + std::to_string(static_cast<DWORD>(code));
    std::string message = Utf8FromWide(std::wstring_view(text, length));
    ::LocalFree(text);
    return message;
}

// ---- Paths

extern const char PathSeparator = '\\';

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsAbsolutePath(std::string_view path)
{
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsPathSeparator(path[2]);
    const bool share = path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
    return drive || share;
}

// ---- Files and folders

TSystemError ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    const std::wstring name = WideFromUtf8(fileName);
    const THandle file(OpenHeldFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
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

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::wstring pattern = WideFromUtf8(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8FromWide(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return names;
}

TPathKind PathKindOf(const std::string& path)
{
    // A device name such as NUL exists in every folder, and only an open tells it from a file: the
    // C library's stat, and std::filesystem with it, finds no such file. Opened for no access
    // at all, no other program's sharing mode stands in the way. The open follows junctions and
    // links, which say they are folders whether or not what they lead to exists (as the installed
    // program's Results does while the journal is off): only what stands at their end counts.
    const THandle handle(::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid())
        return pkNone;
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK)
        return pkOther;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info))
        return pkNone;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? pkFolder : pkFile;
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
    const THandle handle(::CreateFileW(name.c_str(), folder ? FILE_ADD_FILE : FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    return handle.Valid() ? TSystemError{} : LastSystemError();
}

// ---- Replacing a file

std::string FinalLinkTarget(const std::string& fileName)
{
    constexpr int MaxLinks = 63;  // the most reparse points the system itself follows in one name
    std::wstring path = WideFromUtf8(fileName);
    for (int followed = 0; followed < MaxLinks; ++followed) {
        std::wstring target;
        bool relative = false;
        // A junction is a folder's: in a file's place a save refuses it as a folder.
        if (ReadReparseLink(path, target, relative) != rlSymbolicLink)
            return Utf8FromWide(path);
        if (relative) {
            const std::size_t separator = path.find_last_of(L"\\/");
            target = (separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1)) + target;
        }
        path = target;
    }
    return fileName;
}

TSystemError ProbeReplaceTarget(const std::string& fileName, TFileTraits& traits)
{
    traits = TFileTraits();
    const std::wstring name = WideFromUtf8(fileName);
    // A read-only file and a folder both refuse this open, as they would refuse writing in place.
    // The attribute is looked at first all the same: where the system's own check is bypassed (an
    // administrator's backup rights, Wine run as root) it must still refuse.
    const DWORD attributes = AttributesOf(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        !IsFolderAttribute(attributes))
        return ErrorOfCode(ERROR_ACCESS_DENIED);
    const THandle existing(OpenHeldFile(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!existing.Valid()) {
        const TSystemError error = OpenError(name);
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    if (::GetFileType(existing.Get()) != FILE_TYPE_DISK)
        return ErrorOfCode(ERROR_NOT_SUPPORTED);  // a device name, as "CON" or "NUL"
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(existing.Get(), &info)) {
        traits.Exists = true;
        traits.Bits = info.dwFileAttributes &
                      (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    }
    return {};
}

struct TTemporaryFile::TImpl {
    std::wstring Name;  // empty until a file is created
    THandle File;
    bool Placed = false;

    void Drop()
    {
        if (File.Valid() && !Placed)
            SetDeleteOnClose(File.Get());  // through our own handle: nobody else can open it
        File.Close();
        if (!Name.empty() && !Placed)
            ::DeleteFileW(Name.c_str());  // closed for the rename that then failed
        Name.clear();
        Placed = false;
    }
};

TTemporaryFile::TTemporaryFile() : FImpl(std::make_unique<TImpl>()) {}

TTemporaryFile::~TTemporaryFile()
{
    FImpl->Drop();
}

TSystemError TTemporaryFile::Create(const std::string& fileName, const TFileTraits& like)
{
    FImpl->Drop();
    const std::wstring name = WideFromUtf8(fileName);
    const DWORD attributes = like.Exists && like.Bits != 0 ? like.Bits : FILE_ATTRIBUTE_NORMAL;
    // Shared for reading only: while this handle is open, no sweep can open the file to delete it,
    // and that is what tells it that a live writer holds the file.
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenError(name);
    FImpl->Name = name;
    FImpl->File.Reset(file);
    return {};
}

TSystemError TTemporaryFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(FImpl->File.Get(), bytes.data(), chunk, &written, nullptr))
            return LastSystemError();
        if (written == 0)
            return {0, ekOther};
        bytes.remove_prefix(written);
    }
    return {};
}

TSystemError TTemporaryFile::Finish()
{
    return ::FlushFileBuffers(FImpl->File.Get()) ? TSystemError{} : LastSystemError();
}

TSystemError TTemporaryFile::MoveOver(const std::string& target)
{
    // Windows renames no file that is open without sharing, and ours is: it is closed first. From
    // here to the rename a sweep could take it; the rename then finds no file, and the caller
    // writes it again.
    FImpl->File.Close();
    const std::wstring destination = WideFromUtf8(target);
    const auto deadline = std::chrono::steady_clock::now() + SharingRetryTime;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        if (::MoveFileExW(FImpl->Name.c_str(), destination.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            FImpl->Placed = true;
            return {};
        }
        const DWORD code = ::GetLastError();
        if (!HeldByAnother(code) || std::chrono::steady_clock::now() >= deadline)
            return ErrorOfCode(code);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale)
{
    const std::wstring name = WideFromUtf8(path);
    const DWORD attributes = AttributesOf(name);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return tsUnknown;
    // Asking for the right to delete is refused while a writer holds the file, since the writer
    // shares it for reading only; that refusal is the sign of a live writer, never an error. A
    // looker shares everything, so two lookers never take each other for writers.
    const THandle file(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? tsLive : tsUnknown;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return tsUnknown;  // replaced by something else meanwhile: not ours to remove
    if (!removeWhenStale)
        return tsStale;
    return SetDeleteOnClose(file.Get()) ? tsRemoved : tsStale;
}

// ---- Locks

TFileLock::~TFileLock()
{
    if (FHandle != -1) {
        const HANDLE handle = reinterpret_cast<HANDLE>(FHandle);
        ReleaseLock(handle);
        ::CloseHandle(handle);
    }
}

TSystemError TFileLock::Acquire(const std::string& lockFileName)
{
    const std::wstring name = WideFromUtf8(lockFileName);
    // Nobody may delete the lock file while it is in use, or a second copy could lock a new file of
    // the same name.
    HANDLE handle = OpenHeldFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A lock file made by another user of a shared folder: a read-only handle locks as well.
        handle = OpenHeldFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL);
    }
    if (handle == INVALID_HANDLE_VALUE)
        return LastSystemError();
    // Waits as long as it takes; the lock holds between computers sharing the folder.
    if (!TakeLock(handle, 0)) {
        const TSystemError error = LastSystemError();
        ::CloseHandle(handle);
        return error;
    }
    FHandle = reinterpret_cast<std::intptr_t>(handle);
    return {};
}

TSystemError LockFileProblem(const std::string& lockFileName)
{
    const THandle handle(OpenHeldFile(WideFromUtf8(lockFileName), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    return handle.Valid() ? TSystemError{} : LastSystemError();
}

// ---- Appending to the results journal

TAppendOutcome AppendToFile(const std::string& folder, const std::string& fileName,
                            std::chrono::milliseconds lockWait,
                            const std::function<std::string(std::uint64_t size, bool endsWithLineBreak)>& bytesFor)
{
    if (!IsFolder(folder))
        return aoNoFolder;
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
        return aoFailed;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return aoFailed;

    while (!TakeLock(file.Get(), LOCKFILE_FAIL_IMMEDIATELY)) {
        if (::GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return aoFailed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    struct TUnlock {
        HANDLE File;
        ~TUnlock() { ReleaseLock(File); }
    } unlock{file.Get()};

    // The size is read under the lock: whoever finds the file empty writes the header.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return aoFailed;
    const auto end = static_cast<std::uint64_t>(size.QuadPart);
    bool endsWithLineBreak = false;
    if (end > 0) {
        char last = 0;
        DWORD got = 0;
        OVERLAPPED place = At(end - 1);
        endsWithLineBreak = ::ReadFile(file.Get(), &last, 1, &got, &place) && got == 1 && last == '\n';
    }

    const std::string bytes = bytesFor(end, endsWithLineBreak);
    DWORD written = 0;
    OVERLAPPED place = At(end);
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &place) ||
        written != bytes.size()) {
        // A full disk or a broken share: take back whatever part of the line went in.
        LARGE_INTEGER back{};
        back.QuadPart = size.QuadPart;
        if (::SetFilePointerEx(file.Get(), back, nullptr, FILE_BEGIN))
            ::SetEndOfFile(file.Get());
        return aoFailed;
    }
    return aoAppended;
}

// ---- The computer, the user and the clock

std::string CurrentComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &length))
        return std::string();
    return Utf8FromWide(std::wstring_view(name, length));
}

std::string CurrentLoginName()
{
    wchar_t name[257] = {};  // UNLEN + 1
    DWORD length = 257;
    if (!::GetUserNameW(name, &length) || length == 0)
        return std::string();
    return Utf8FromWide(std::wstring_view(name, length - 1));  // the length counts the closing zero
}

TLocalTime LocalTimeOf(std::time_t moment)
{
    // FILETIME counts 100-nanosecond steps from 1601; the system turns UTC into local time by the
    // computer's time zone, summer time included, and the difference is the offset.
    constexpr long long SecondsFrom1601To1970 = 11644473600LL;
    ULARGE_INTEGER utcTicks{};
    utcTicks.QuadPart = static_cast<ULONGLONG>(static_cast<long long>(moment) + SecondsFrom1601To1970) * 10000000ULL;
    FILETIME utcFile{utcTicks.LowPart, utcTicks.HighPart};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FILETIME localFile{};
    TLocalTime time;
    if (!::FileTimeToSystemTime(&utcFile, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !::SystemTimeToFileTime(&local, &localFile))
        return time;
    ULARGE_INTEGER localTicks{};
    localTicks.LowPart = localFile.dwLowDateTime;
    localTicks.HighPart = localFile.dwHighDateTime;
    time.Year = local.wYear;
    time.Month = local.wMonth;
    time.Day = local.wDay;
    time.Hour = local.wHour;
    time.Minute = local.wMinute;
    time.Second = local.wSecond;
    time.OffsetSeconds =
        static_cast<long>((static_cast<long long>(localTicks.QuadPart) - static_cast<long long>(utcTicks.QuadPart)) /
                          10000000LL);
    return time;
}

// ---- The program and its modules

std::string ExecutableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string(".") + PathSeparator;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string utf8 = Utf8FromWide(path);
    return utf8.substr(0, utf8.size() - FileNamePart(utf8).size());
}

unsigned long CurrentProcessId()
{
    return ::GetCurrentProcessId();
}

extern const std::string_view ModuleFileSuffix = ".dll";

void* LoadModule(const std::string& absolutePath)
{
    if (!IsAbsolutePath(absolutePath))
        return nullptr;
    // Only the module's own folder and System32 are searched for what it needs, never the current
    // folder or PATH, so no DLL planted there is picked up. A broken file gives no error box.
    DWORD oldMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    const HMODULE module = ::LoadLibraryExW(WideFromUtf8(absolutePath).c_str(), nullptr,
                                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetThreadErrorMode(oldMode, nullptr);
    return module;
}

TModuleEntry ModuleEntry(void* module, const char* name)
{
    return reinterpret_cast<TModuleEntry>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(void* module)
{
    ::FreeLibrary(static_cast<HMODULE>(module));
}

// ---- Sound

std::optional<bool> MachineHasSoundCard()
{
    return std::nullopt;  // SDL's Windows drivers find out for themselves, at no cost at start-up
}
