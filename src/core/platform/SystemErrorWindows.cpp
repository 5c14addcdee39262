// Errors on Windows: GetLastError() codes and FormatMessageW's text; and the conversions between
// the program's UTF-8 and the system's UTF-16.
#include "core/platform/PlatformShared.h"
#include "core/platform/WindowsApi.h"

// Drive and network-name failures count as ekNotFound, and sharing and lock violations count as
// ekDenied. No code here yields ekIsFolder.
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

TSystemError LastSystemError()
{
    return ErrorOfCode(::GetLastError());
}

// ErrorOfCode reads ERROR_ACCESS_DENIED back as ekDenied, so the code alone does not recover
// ekIsFolder. Entries follow the enum's order, and ekOther becomes ERROR_NOT_SUPPORTED.
int SystemCodeOfKind(TErrorKind kind)
{
    // A folder where a file should be: what opening a folder as a file says.
    static constexpr DWORD codes[] = {ERROR_SUCCESS,       ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                                      ERROR_DIRECTORY,     ERROR_FILE_EXISTS,    ERROR_ACCESS_DENIED,
                                      ERROR_DIR_NOT_EMPTY, ERROR_NOT_SUPPORTED};
    return static_cast<int>(codes[kind]);
}

std::string SystemErrorText(int code)
{
    wchar_t* text = nullptr;
    // ALLOCATE_BUFFER has the system allocate the text and store its pointer through &text, hence
    // the cast; LocalFree below releases it. IGNORE_INSERTS leaves placeholders unexpanded, since
    // no arguments are passed, and language 0 lets the system choose.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The code is printed as an unsigned DWORD, so a negative int such as -2147024891 appears as
    // 2147942405.
    if (length == 0 || text == nullptr)
        return "Error " + std::to_string(static_cast<DWORD>(code));
    // length counts UTF-16 units without the terminator. The view points into the system's buffer,
    // so the conversion has to happen before LocalFree.
    std::string message = Utf8FromWide(std::wstring_view(text, length));
    ::LocalFree(text);
    return message;
}

std::wstring WideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return std::wstring();
    // The first call, given no buffer, returns the number of UTF-16 units needed. Empty input is
    // handled above because a zero return here means failure.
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
    // The byte count can exceed the unit count: L"é" is one unit but two UTF-8 bytes. No
    // terminator is counted because explicit lengths are passed.
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}
