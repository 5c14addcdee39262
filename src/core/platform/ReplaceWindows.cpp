// Replacing a file on Windows. A live writer's temporary file is told from a stale one not by a
// lock but by Windows' own rule of sharing: the writer holds it open without letting anybody delete
// it until it closes it just before the rename, so a sweep that cannot open it for deletion leaves
// it alone. Renames are retried for a short, bounded while, since an antivirus or the search
// indexer often holds a new file for a moment.
#include "core/platform/Replace.h"

#include <algorithm>
#include <thread>

#include "core/platform/WindowsApi.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool SetDeleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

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
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        !IsFolderAttribute(attributes))
        return ErrorOfCode(ERROR_ACCESS_DENIED);
    const THandle existing(OpenHeldFile(name, GENERIC_WRITE, ShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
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

void TTemporaryFile::Drop()
{
    if (FHandle != -1) {
        if (!FPlaced)
            SetDeleteOnClose(HandleOf(FHandle));  // through our own handle: nobody else can open it
        ::CloseHandle(HandleOf(FHandle));
        FHandle = -1;
    }
    if (!FName.empty() && !FPlaced)
        ::DeleteFileW(WideFromUtf8(FName).c_str());  // closed for the rename that then failed
    FName.clear();
    FPlaced = false;
}

TSystemError TTemporaryFile::Create(const std::string& fileName, const TFileTraits& like)
{
    Drop();
    const std::wstring name = WideFromUtf8(fileName);
    const DWORD attributes = like.Exists && like.Bits != 0 ? like.Bits : FILE_ATTRIBUTE_NORMAL;
    // Shared for reading only: while this handle is open, no sweep can open the file to delete it,
    // and that is what tells it that a live writer holds the file.
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenError(name);
    FName = fileName;
    FHandle = reinterpret_cast<std::intptr_t>(file);
    return {};
}

TSystemError TTemporaryFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(HandleOf(FHandle), bytes.data(), chunk, &written, nullptr))
            return LastSystemError();
        if (written == 0)
            return {0, ekOther};
        bytes.remove_prefix(written);
    }
    return {};
}

TSystemError TTemporaryFile::Finish()
{
    return ::FlushFileBuffers(HandleOf(FHandle)) ? TSystemError{} : LastSystemError();
}

TSystemError TTemporaryFile::MoveOver(const std::string& target)
{
    // Windows renames no file that is open without sharing, and ours is: it is closed first. From
    // here to the rename a sweep could take it; the rename then finds no file, and the caller
    // writes it again.
    if (FHandle != -1) {
        ::CloseHandle(HandleOf(FHandle));
        FHandle = -1;
    }
    const std::wstring source = WideFromUtf8(FName);
    const std::wstring destination = WideFromUtf8(target);
    const auto deadline = std::chrono::steady_clock::now() + SharingRetryTime;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        if (::MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            FPlaced = true;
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
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return tsUnknown;
    // Asking for the right to delete is refused while a writer holds the file, since the writer
    // shares it for reading only; that refusal is the sign of a live writer, never an error. A
    // looker shares everything, so two lookers never take each other for writers.
    const THandle file(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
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
