// The computer, its users and its clock on Windows.
#include "core/platform/Machine.h"

#include "core/platform/WindowsApi.h"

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

std::optional<TUserIds> CurrentUserIds()
{
    return std::nullopt;  // users and groups are security identifiers here, not numbers
}

std::optional<std::string> UserNameOf(unsigned)
{
    return std::nullopt;  // accounts are security identifiers here, not numbers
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

std::optional<int> ListedSoundCards()
{
    return std::nullopt;  // the system keeps no list of its cards that can be read at no cost
}

std::optional<bool> SoundServerInReach()
{
    return std::nullopt;  // the system's own sound service is always there
}
