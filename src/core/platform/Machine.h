#pragma once
// The computer, its users and its clock, and what hardware it lists.
#include <ctime>
#include <optional>
#include <string>

// The computer's name and the login name of the user running the program, UTF-8. The computer's
// name is empty where the system gives none; a login without a name in the user database is its
// number.
std::string CurrentComputerName();
std::string CurrentLoginName();

// A user and a group as Linux numbers them.
struct TUserIds {
    unsigned User = 0;
    unsigned Group = 0;
};

// The user and primary group this process acts as. Windows numbers neither: nothing there.
std::optional<TUserIds> CurrentUserIds();

// The login name of the Linux user numbered user, from the user database; nothing when it has no
// entry, and always nothing on Windows, whose accounts have no numbers (FileOwnerOf names them).
std::optional<std::string> UserNameOf(unsigned user);

// A moment as the local clock shows it, with the local offset from UTC at that moment.
struct TLocalTime {
    int Year = 1970;
    int Month = 1;  // 1 to 12
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    long OffsetSeconds = 0;  // east of UTC is positive
};
TLocalTime LocalTimeOf(std::time_t moment);

// How many sound cards the system lists; nothing where it keeps no list that can be read at no
// cost (Windows).
std::optional<int> ListedSoundCards();

// Whether a sound server (PulseAudio or PipeWire) may be reached: one that the environment names,
// or the socket of one in the user's runtime folder or the system's. Nothing where the system has
// no such servers (Windows), and so nothing to look for.
std::optional<bool> SoundServerInReach();
