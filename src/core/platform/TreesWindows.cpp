// Planted folders and files on Windows. Everything is opened with FILE_FLAG_OPEN_REPARSE_POINT,
// so that a junction or a symbolic link is the object opened and never what it leads to, and is
// removed through its own handle (a delete disposition), so that what is removed is what was
// looked at. A folder being emptied stays open without sharing the right to delete: while it is
// open nobody can rename it and put a junction in its place.
#include "core/platform/Trees.h"

#include <cstring>
#include <vector>

#include "core/platform/WindowsApi.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD AsItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

bool IsReparse(HANDLE handle, DWORD& attributes)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info))
            return false;
        tag.FileAttributes = info.dwFileAttributes;
    }
    attributes = tag.FileAttributes;
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Marks the object of handle for removal when the handle closes; a read-only file first loses the
// attribute, which would refuse it.
bool RemoveThrough(HANDLE handle, DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
            if (basic.FileAttributes == 0)
                basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
        }
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The names a held folder holds, read through its own handle.
bool NamesIn(HANDLE folder, std::vector<std::wstring>& names)
{
    names.clear();
    std::vector<unsigned char> buffer(64 * 1024);
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, kind, buffer.data(), static_cast<DWORD>(buffer.size())))
            return ::GetLastError() == ERROR_NO_MORE_FILES;
        kind = FileIdBothDirectoryInfo;
        std::size_t offset = 0;
        for (;;) {
            FILE_ID_BOTH_DIR_INFO entry{};
            std::memcpy(&entry, buffer.data() + offset, sizeof entry);
            const std::size_t nameAt = offset + offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
            std::wstring name(entry.FileNameLength / sizeof(wchar_t), L'\0');
            std::memcpy(name.data(), buffer.data() + nameAt, entry.FileNameLength);
            if (name != L"." && name != L"..")
                names.push_back(name);
            if (entry.NextEntryOffset == 0)
                break;
            offset += entry.NextEntryOffset;
        }
    }
}

void Note(TTreeRemoval& removal, const std::wstring& name, TSystemError error)
{
    removal.Left.emplace_back(Utf8FromWide(name), error);
}

// Removes what stands at name, which lies in a folder held open, going through no link.
void RemoveEntry(const std::wstring& name, TTreeRemoval& removal)
{
    THandle handle(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | FILE_LIST_DIRECTORY |
                                                   SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, AsItself, nullptr));
    if (!handle.Valid()) {
        // A file opened without the right to list: a file needs no such right.
        handle.Reset(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, AsItself, nullptr));
    }
    if (!handle.Valid()) {
        Note(removal, name, LastSystemError());
        return;
    }
    DWORD attributes = 0;
    if (IsReparse(handle.Get(), attributes)) {
        if (RemoveThrough(handle.Get(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)))
            ++removal.Links;
        else
            Note(removal, name, LastSystemError());
        return;
    }
    const std::size_t leftBefore = removal.Left.size();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        std::vector<std::wstring> names;
        if (!NamesIn(handle.Get(), names)) {
            Note(removal, name, LastSystemError());
            return;
        }
        for (const std::wstring& inside : names)
            RemoveEntry(name + L'\\' + inside, removal);
    }
    if (RemoveThrough(handle.Get(), attributes)) {
        handle.Close();  // the removal happens here
        ++removal.Removed;
    } else if (removal.Left.size() == leftBefore) {
        // A folder that still holds what could not be removed is named by what it holds.
        Note(removal, name, LastSystemError());
    }
}

}  // namespace

TSystemError ReparsePointAt(const std::string& path, bool& reparse)
{
    reparse = false;
    const THandle handle(::CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                       OPEN_EXISTING, AsItself, nullptr));
    if (!handle.Valid())
        return LastSystemError();
    DWORD attributes = 0;
    reparse = IsReparse(handle.Get(), attributes);
    return {};
}

TSystemError RemoveTree(const std::string& path, TTreeRemoval& removal)
{
    removal = TTreeRemoval();
    const std::wstring name = NativePath(path);
    if (::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    RemoveEntry(name, removal);
    return removal.Left.empty() ? TSystemError{} : removal.Left.front().second;
}

TSystemError RemoveLink(const std::string& path, bool& removed)
{
    removed = false;
    THandle handle(::CreateFileW(NativePath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                 OPEN_EXISTING, AsItself, nullptr));
    if (!handle.Valid()) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    DWORD attributes = 0;
    if (!IsReparse(handle.Get(), attributes))
        return {};
    if (!RemoveThrough(handle.Get(), 0))
        return LastSystemError();
    handle.Close();
    removed = true;
    return {};
}

TSystemError RemovePlainFile(const std::string& path)
{
    THandle handle(::CreateFileW(NativePath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, AsItself, nullptr));
    if (!handle.Valid()) {
        const TSystemError error = LastSystemError();
        return error.Kind == ekNotFound ? TSystemError{} : error;
    }
    DWORD attributes = 0;
    if (IsReparse(handle.Get(), attributes))
        return SystemErrorOfKind(ekOther);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return SystemErrorOfKind(ekIsFolder);
    if (!RemoveThrough(handle.Get(), attributes))
        return LastSystemError();
    return {};
}

TSystemError WriteNewFile(const std::string& path, const std::string& bytes)
{
    // CREATE_NEW with the reparse point opened as itself: a name that a link holds is taken.
    THandle file(::CreateFileW(NativePath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
        return LastSystemError();
    DWORD written = 0;
    if (!bytes.empty() &&
        (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
         written != bytes.size())) {
        const TSystemError error = written == bytes.size() ? LastSystemError() : SystemErrorOfKind(ekOther);
        RemoveThrough(file.Get(), 0);  // no half-written file is left
        return error;
    }
    return {};
}

TSystemError RenameWithoutFollowing(const std::string& from, const std::string& to)
{
    // MoveFileEx renames a junction or a symbolic link itself, never what it leads to.
    if (::MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(), 0))
        return {};
    return LastSystemError();
}
