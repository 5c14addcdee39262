// Replacing a file on Windows. A live writer's temporary file is told from a stale one not by a
// lock but by Windows' own rule of sharing: the writer holds it open without letting anybody delete
// it until it is renamed into place, through that same handle, so a sweep that cannot open it for
// deletion leaves it alone. Opening the file it replaces and the rename are retried for a few
// seconds, since an antivirus or a sync client often holds a fresh file that long.
#include "core/platform/Replace.h"

#include <aclapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// Shows the file, through its handle, unless keepHidden; its other attributes and its times stay
// as they are.
bool Unhide(HANDLE handle, bool keepHidden)
{
    FILE_BASIC_INFO basic{};
    if (keepHidden || !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return keepHidden;
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // no attribute at all is said so; 0 would change nothing
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Renames the open file to target (native form), replacing what is there. The handle must have
// been opened with the right to delete.
bool RenameByHandle(HANDLE handle, const std::wstring& target)
{
    // FILE_RENAME_INFO ends with the name's first character; the name follows it, with a closing
    // zero that the length leaves out.
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    FILE_RENAME_INFO info{};
    info.ReplaceIfExists = TRUE;
    info.RootDirectory = nullptr;
    info.FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(buffer.data(), &info, offsetof(FILE_RENAME_INFO, FileName));
    std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFO, FileName), target.c_str(), nameBytes + sizeof(wchar_t));
    ::SetLastError(ERROR_SUCCESS);
    if (::SetFileInformationByHandle(handle, FileRenameInfo, buffer.data(), static_cast<DWORD>(buffer.size())))
        return true;
    if (::GetLastError() == ERROR_SUCCESS)
        ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);  // a refusal that names no reason
    return false;
}

// The file system (an old server's share, say) does not rename through a handle: the rename is
// then made by name.
bool RenameByHandleRefused(DWORD code)
{
    return code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED || code == ERROR_CALL_NOT_IMPLEMENTED ||
           code == ERROR_INVALID_FUNCTION;
}

// What GetSecurityInfo gives, freed when the scope ends.
struct TSecurityDescriptor {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    PACL Dacl = nullptr;
    ~TSecurityDescriptor()
    {
        if (Descriptor != nullptr)
            ::LocalFree(Descriptor);
    }
};

DWORD ReadDacl(HANDLE handle, TSecurityDescriptor& security)
{
    return ::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &security.Dacl,
                             nullptr, &security.Descriptor);
}

// The entries of an ACL, those inherited or those not.
std::vector<const ACE_HEADER*> EntriesOf(PACL acl, bool inherited)
{
    std::vector<const ACE_HEADER*> entries;
    if (acl == nullptr)
        return entries;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        if (::GetAce(acl, index, &entry) &&
            ((static_cast<const ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) != 0) == inherited)
            entries.push_back(static_cast<const ACE_HEADER*>(entry));
    }
    return entries;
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
    const std::wstring name = NativePath(fileName);
    // A read-only file and a folder both refuse this open, as they would refuse writing in place.
    // The attribute is looked at first all the same: where the system's own check is bypassed (an
    // administrator's backup rights, Wine run as root) it must still refuse.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        !IsFolderAttribute(attributes))
        return ErrorOfCode(ERROR_ACCESS_DENIED);
    const THandle existing(
        OpenHeldFile(name, GENERIC_WRITE, ShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, SaveSharingRetryTime));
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
        ::DeleteFileW(NativePath(FName).c_str());  // closed for a rename by name that then failed
    FName.clear();
    FPlaced = false;
}

TSystemError TTemporaryFile::Create(const std::string& fileName, const TFileTraits& like)
{
    Drop();
    const std::wstring name = NativePath(fileName);
    FPlacedBits = like.Exists ? like.Bits : 0;
    // Shared for reading only: while this handle is open, no sweep can open the file to delete it,
    // and that is what tells it that a live writer holds the file. The right to delete renames it
    // into place through this handle; the rights to read and write its list of rights give it the
    // replaced file's own entries.
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                      FILE_SHARE_READ, nullptr, CREATE_NEW, FPlacedBits | FILE_ATTRIBUTE_HIDDEN,
                                      nullptr);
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

TSystemError TTemporaryFile::KeepRightsOf(const std::string& target)
{
    // Only the list of rights (DACL) is carried over: the owner of the new file is whoever saves
    // it, as a save by any program makes it, and the audit list needs a privilege a teacher lacks.
    const THandle existing(::CreateFileW(NativePath(target).c_str(), READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.Valid())
        return LastSystemError();
    TSecurityDescriptor old;
    if (const DWORD code = ReadDacl(existing.Get(), old))
        return ErrorOfCode(code);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(old.Descriptor, &control, &revision))
        return LastSystemError();
    const bool isProtected = (control & SE_DACL_PROTECTED) != 0;
    // No list at all lets everybody do everything: nothing of the file's own to keep, and nothing
    // a save should hand on.
    if (old.Dacl == nullptr)
        return {};
    const std::vector<const ACE_HEADER*> own = EntriesOf(old.Dacl, false);
    if (own.empty() && !isProtected)
        return {};  // every right comes from the folder, which gives the new file the same

    // The old file's own entries first, as Windows orders them; then, unless the old file inherits
    // nothing, what the folder gives the new file.
    std::vector<const ACE_HEADER*> entries = isProtected ? EntriesOf(old.Dacl, true) : std::vector<const ACE_HEADER*>();
    entries.insert(entries.begin(), own.begin(), own.end());
    TSecurityDescriptor fresh;
    if (!isProtected) {
        if (const DWORD code = ReadDacl(HandleOf(FHandle), fresh))
            return ErrorOfCode(code);
        const std::vector<const ACE_HEADER*> inherited = EntriesOf(fresh.Dacl, true);
        entries.insert(entries.end(), inherited.begin(), inherited.end());
    }
    DWORD size = sizeof(ACL);
    for (const ACE_HEADER* entry : entries)
        size += entry->AceSize;
    size = (size + sizeof(DWORD) - 1) & ~static_cast<DWORD>(sizeof(DWORD) - 1);
    std::vector<DWORD> storage(size / sizeof(DWORD));
    const PACL acl = reinterpret_cast<PACL>(storage.data());
    if (!::InitializeAcl(acl, size, ACL_REVISION_DS))
        return LastSystemError();
    for (const ACE_HEADER* entry : entries)
        if (!::AddAce(acl, ACL_REVISION_DS, MAXDWORD, const_cast<ACE_HEADER*>(entry), entry->AceSize))
            return LastSystemError();
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (const DWORD code = ::SetSecurityInfo(HandleOf(FHandle), SE_FILE_OBJECT, what, nullptr, nullptr, acl, nullptr))
        return ErrorOfCode(code);
    return {};
}

TSystemError TTemporaryFile::MoveOver(const std::string& target)
{
    const HANDLE file = HandleOf(FHandle);
    // It shows from here on, unless the file it replaces was hidden. A failure leaves a file that
    // is hidden still, and that is no reason to give up the save.
    Unhide(file, (FPlacedBits & FILE_ATTRIBUTE_HIDDEN) != 0);
    const std::wstring destination = NativePath(target);
    bool renamed = RetryWhileHeld(SaveSharingRetryTime, HeldByAnother, [&] { return RenameByHandle(file, destination); });
    if (!renamed && RenameByHandleRefused(::GetLastError())) {
        // Windows renames by name no file that is open without sharing, and ours is: it is closed
        // first. From here to the rename a sweep could take it; the rename then finds no file.
        ::CloseHandle(file);
        FHandle = -1;
        const std::wstring source = NativePath(FName);
        renamed = RetryWhileHeld(SaveSharingRetryTime, HeldByAnother, [&] {
            return ::MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
    } else if (renamed) {
        // The rename's own record on the disk, as MOVEFILE_WRITE_THROUGH waits for it.
        ::FlushFileBuffers(file);
    }
    if (!renamed)
        return LastSystemError();
    FPlaced = true;
    return {};
}

TTemporaryState InspectTemporary(const std::string& path, bool removeWhenStale)
{
    const std::wstring name = NativePath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return tsUnknown;
    // Asking for the right to delete is refused while a writer holds the file, since the writer
    // shares it for reading only; that refusal is the sign of a live writer, never an error. A
    // looker shares everything, so two lookers never take each other for writers.
    const THandle file(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? tsLive : tsUnknown;
    // A link is never taken for a temporary; a cloud file is a file.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        KindOfTaggedFile(tag.FileAttributes, tag.ReparseTag) != pkFile)
        return tsUnknown;  // replaced by something else meanwhile: not ours to remove
    if (!removeWhenStale)
        return tsStale;
    return SetDeleteOnClose(file.Get()) ? tsRemoved : tsStale;
}
