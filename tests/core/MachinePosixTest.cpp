// Whether a sound server is in reach on Linux: the sound device tries the servers' client libraries
// only then, on a computer without a sound card.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "FileFixture.h"
#include "ProcessFixture.h"
#include "core/platform/Machine.h"

namespace {

// The variables the servers' client libraries read, each unset for one test and put back after it.
const char* const ServerVariables[] = {"PULSE_SERVER", "PIPEWIRE_REMOTE", "XDG_RUNTIME_DIR",
                                       "PULSE_RUNTIME_PATH", "PIPEWIRE_RUNTIME_DIR", "HOME"};

class TNoServerVariables {
public:
    TNoServerVariables()
    {
        for (const char* name : ServerVariables)
            FUnset.emplace_back(std::make_unique<TScopedVariable>(name, std::nullopt));
    }

private:
    std::vector<std::unique_ptr<TScopedVariable>> FUnset;
};

// A listening socket at path, as a server leaves one; closed, it stays as a file of its kind.
void MakeSocket(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(handle, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(handle);
}

// Whether the machine running the tests has a server of its own that every case would find.
bool MachineHasServer()
{
    TNoServerVariables clean;
    return SoundServerInReach() == true;
}

}  // namespace

TEST(MachinePosix, SoundServerInReach)
{
    const std::string user = "/run/user/" + std::to_string(::getuid());
    if (MachineHasServer())
        GTEST_SKIP() << "this machine has a sound server of its own (" << user << " or /run/pulse)";

    struct TCase {
        const char* What;
        const char* Variable;     // set to the case's folder (or to an address), if any
        const char* Value;        // the value itself, where it is no folder
        const char* Socket;       // a socket made in the case's folder, if any
        const char* PlainFile;    // a file of the same name that is no socket, if any
        bool Expected;
    };
    const TCase cases[] = {
        {"nothing at all", nullptr, nullptr, nullptr, nullptr, false},
        {"an empty runtime folder", "XDG_RUNTIME_DIR", nullptr, nullptr, nullptr, false},
        {"PulseAudio in the runtime folder", "XDG_RUNTIME_DIR", nullptr, "pulse/native", nullptr, true},
        {"PipeWire in the runtime folder", "XDG_RUNTIME_DIR", nullptr, "pipewire-0", nullptr, true},
        {"a plain file where PipeWire's socket would be", "XDG_RUNTIME_DIR", nullptr, nullptr, "pipewire-0", false},
        {"PulseAudio's own runtime path", "PULSE_RUNTIME_PATH", nullptr, "native", nullptr, true},
        {"PipeWire's own runtime folder", "PIPEWIRE_RUNTIME_DIR", nullptr, "pipewire-0", nullptr, true},
        {"PulseAudio's folder in the home, without a runtime folder", "HOME", nullptr,
         ".config/pulse/0123abcd-runtime/native", nullptr, true},
        {"a home without PulseAudio's socket", "HOME", nullptr, nullptr, ".config/pulse/0123abcd-runtime/native",
         false},
        {"a PulseAudio server named by address", "PULSE_SERVER", "tcp:teacher-pc:4713", nullptr, nullptr, true},
        {"a PipeWire server named", "PIPEWIRE_REMOTE", "pipewire-remote", nullptr, nullptr, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TNoServerVariables clean;
        TTempFolder folder;
        std::optional<TScopedVariable> variable;
        if (c.Variable) variable.emplace(c.Variable, c.Value ? std::string(c.Value) : folder.Path());
        if (c.Socket) MakeSocket(folder / c.Socket);
        if (c.PlainFile) {
            std::filesystem::create_directories(std::filesystem::path(folder / c.PlainFile).parent_path());
            WriteBytes(folder / c.PlainFile, "");
        }
        EXPECT_EQ(SoundServerInReach(), std::optional<bool>(c.Expected));
    }
}
