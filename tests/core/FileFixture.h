#pragma once
// Throw-away folders and the root-proof ways to make a write fail, shared by the file tests.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Its path ends with a separator, like the program folder.
class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rotanik-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        ::chmod(pattern.c_str(), 0755);  // so an unprivileged child can reach it
        FPath = pattern + "/";
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder()
    {
        std::error_code ignored;
        // Folders made read-only by a test must be writable again to be emptied.
        for (auto& entry : std::filesystem::recursive_directory_iterator(FPath, ignored))
            if (entry.is_directory(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& relative) const { return FPath + relative; }

private:
    std::string FPath;
};

inline void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write fixture " + fileName);
}

inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, so a test can see that no temporary file was left behind.
inline std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// While it lives, files this process writes cannot grow beyond `bytes`: a write past the limit
// fails with EFBIG, for root as for anyone, so "the disk filled up" needs no mount.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

// Runs action in a child process under the given user, primary group and supplementary groups
// (the caller must be root). Returns what() of the exception the action threw, "" when it threw
// none, and nullopt when the child could not be made or could not take that identity.
inline std::optional<std::string> RunAsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                                            const std::function<void()>& action)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(77);
        std::string message;
        try {
            action();
        } catch (const std::exception& e) {
            message = e.what();
        }
        [[maybe_unused]] const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return message;
}

// Runs action as an unprivileged user, where permission bits hold. As root that means a child
// process that drops to "nobody"; otherwise the action runs here. Returns what() of the
// exception the action threw, "" when it threw none, and nullopt when the machine forbids
// dropping privileges (the caller skips).
inline std::optional<std::string> RunUnprivileged(const std::function<void()>& action)
{
    if (::geteuid() != 0) {
        try {
            action();
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    constexpr uid_t nobody = 65534;
    return RunAsUser(nobody, nobody, {}, action);
}
