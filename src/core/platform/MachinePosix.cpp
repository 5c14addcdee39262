// The computer, its users and its clock on Linux.
#include "core/platform/Machine.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/platform/Files.h"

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
    // soundcards", and without ALSA no file at all. Read without C++'s streams: the sound module
    // asks this, and they would bring their locale machinery into it.
    std::string text;
    if (ReadWholeFile("/proc/asound/cards", text))
        return 0;
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t first = text.find_first_not_of(' ', start);
        if (first < end && text[first] >= '0' && text[first] <= '9')
            ++count;
        start = end + 1;
    }
    return count;
}

namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsSocket(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// PulseAudio's runtime folders where no XDG_RUNTIME_DIR is set: ~/.config/pulse/<machine>-runtime.
bool OldPulseSocketIn(const std::string& home)
{
    if (home.empty()) return false;
    const std::string folder = home + "/.config/pulse";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const std::string tail = "-runtime";
        if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
            IsSocket(folder + "/" + name + "/native")) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

}  // namespace

std::optional<bool> SoundServerInReach()
{
    // A server named by address may be on another computer: only trying it can tell.
    if (!EnvironmentValue("PULSE_SERVER").empty() || !EnvironmentValue("PIPEWIRE_REMOTE").empty())
        return true;
    // The places the two servers' own client libraries look for them.
    const std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
    const std::string pulseRuntime = EnvironmentValue("PULSE_RUNTIME_PATH");
    const std::string pipewireRuntime = EnvironmentValue("PIPEWIRE_RUNTIME_DIR");
    const std::string user = "/run/user/" + std::to_string(::getuid());
    const std::vector<std::string> sockets = {
        pulseRuntime.empty() ? "" : pulseRuntime + "/native",
        runtime.empty() ? "" : runtime + "/pulse/native",
        pipewireRuntime.empty() ? "" : pipewireRuntime + "/pipewire-0",
        runtime.empty() ? "" : runtime + "/pipewire-0",
        user + "/pulse/native",
        user + "/pipewire-0",
        "/run/pulse/native",  // a server for the whole system
    };
    for (const std::string& socket : sockets)
        if (IsSocket(socket)) return true;
    return OldPulseSocketIn(EnvironmentValue("HOME"));
}
