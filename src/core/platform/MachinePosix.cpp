// The computer, its users and its clock on Linux.
#include "core/platform/Machine.h"

#include <climits>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string CurrentComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::optional<std::string> UserNameOf(unsigned user)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return std::string(found->pw_name);
    return std::nullopt;
}

std::string CurrentLoginName()
{
    const uid_t uid = ::getuid();
    // An account without an entry is still told apart by its number.
    return UserNameOf(static_cast<unsigned>(uid)).value_or(std::to_string(uid));
}

std::optional<TUserIds> CurrentUserIds()
{
    return TUserIds{static_cast<unsigned>(::geteuid()), static_cast<unsigned>(::getegid())};
}

TLocalTime LocalTimeOf(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    TLocalTime time;
    time.Year = local.tm_year + 1900;
    time.Month = local.tm_mon + 1;
    time.Day = local.tm_mday;
    time.Hour = local.tm_hour;
    time.Minute = local.tm_min;
    time.Second = local.tm_sec;
    time.OffsetSeconds = local.tm_gmtoff;
    return time;
}

std::optional<int> ListedSoundCards()
{
    // The kernel lists each sound card as a numbered line; without any there is only "no
    // soundcards", and without ALSA no file at all.
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    int count = 0;
    while (std::getline(cards, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9')
            ++count;
    }
    return count;
}
