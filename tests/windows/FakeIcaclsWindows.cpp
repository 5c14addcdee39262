// Stands in for icacls.exe in the installer's checks under Wine (tools/windows/check-installer.sh
// puts it in the prefix's System32 for one run and puts Wine's own back): it appends its command
// line to the file that ROTANIK_FAKE_ICACLS_LOG names and fails as icacls does when it may not set
// a folder's rights, with "Access is denied" and exit code 5. The installer itself is unchanged.
#include <windows.h>

#include <cwchar>

int main()
{
    const wchar_t* line = ::GetCommandLineW();
    wchar_t log[MAX_PATH] = {};
    if (::GetEnvironmentVariableW(L"ROTANIK_FAKE_ICACLS_LOG", log, MAX_PATH) > 0) {
        const HANDLE file = ::CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(file, line, static_cast<DWORD>(std::wcslen(line) * sizeof(wchar_t)), &written, nullptr);
            ::WriteFile(file, L"\n", sizeof(wchar_t), &written, nullptr);
            ::CloseHandle(file);
        }
    }
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), "Access is denied.\r\n", 19, &written, nullptr);
    return ERROR_ACCESS_DENIED;
}
