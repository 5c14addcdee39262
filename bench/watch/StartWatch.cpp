// Starts a program on the current X display and measures it as its user would feel it:
//   rotanik_startwatch [--settle MS] [--cpu MS] [--click X,Y] -- PROGRAM [ARGS...]
// prints one line "map_ms=<start until the first top-level window is mapped> map_cpu_ms=<CPU time
// the program used until then> rss_kb=<peak resident memory> cpu_pct=<share of one core used over
// --cpu MS, or -1>".
// The window is seen through the X server's own notice (MapNotify on the root window), so the
// figure holds whatever the program does inside; the program is killed at the end.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "rotanik_startwatch: %s\n", message.c_str());
    std::exit(2);
}

// CPU time of each live thread of the process, in nanoseconds, from the scheduler's own account.
std::map<std::string, long long> ThreadCpuNs(pid_t pid)
{
    std::map<std::string, long long> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long onCpu = 0;
        if (stat >> onCpu)
            threads[task.path().filename().string()] = onCpu;
    }
    return threads;
}

long long CpuNs(pid_t pid)
{
    long long total = 0;
    for (const auto& [thread, onCpu] : ThreadCpuNs(pid))
        total += onCpu;
    return total;
}

// CPU time the process uses over `span`. Threads come and go (the audio thread ends when the
// output rests), so each is followed on its own and counted up to the last time it was seen.
double CpuShareOver(pid_t pid, std::chrono::milliseconds span)
{
    const std::map<std::string, long long> atStart = ThreadCpuNs(pid);
    std::map<std::string, long long> lastSeen = atStart;
    const auto from = TClock::now();
    const auto until = from + span;
    while (TClock::now() < until) {
        std::this_thread::sleep_for(std::min<TClock::duration>(std::chrono::milliseconds(100),
                                                                until - TClock::now()));
        for (const auto& [thread, onCpu] : ThreadCpuNs(pid))
            lastSeen[thread] = onCpu;
    }
    const double wallNs = std::chrono::duration<double, std::nano>(TClock::now() - from).count();
    long long used = 0;
    for (const auto& [thread, onCpu] : lastSeen) {
        const auto start = atStart.find(thread);
        used += onCpu - (start == atStart.end() ? 0 : start->second);
    }
    return 100.0 * double(used) / wallNs;
}

// Waits for the next top-level window that is mapped and gives its id; 0 when the time is up.
xcb_window_t WaitForMap(xcb_connection_t* x, pid_t child, TClock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(x);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            xcb_window_t mapped = 0;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* notice = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!notice->override_redirect)
                    mapped = notice->window;
            }
            std::free(event);
            if (mapped)
                return mapped;
        }
        if (xcb_connection_has_error(x))
            Fail("lost the X display");
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            Fail("the program ended before its window was mapped");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return 0;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int settleMs = 1000;
    int cpuMs = 0;
    std::optional<std::string> click;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            Fail("missing value after " + arg);
        if (arg == "--settle")
            settleMs = std::atoi(argv[++first]);
        else if (arg == "--cpu")
            cpuMs = std::atoi(argv[++first]);
        else if (arg == "--click")
            click = argv[++first];
        else
            Fail("unknown option " + arg);
    }
    if (first >= argc)
        Fail("no program given");

    int screenNumber = 0;
    xcb_connection_t* x = nullptr;
    // A display that has just seen a client leave may turn the next one away for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        x = xcb_connect(nullptr, &screenNumber);
        if (!xcb_connection_has_error(x))
            break;
        xcb_disconnect(x);
        x = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!x)
        Fail("cannot open the X display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(x, cookie)) {
        std::free(error);
        Fail("cannot watch the root window");
    }

    const auto started = TClock::now();
    const pid_t child = fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        // What the program says on its error output (no sound card, no runtime folder) is no
        // part of the figures.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDERR_FILENO);
        execv(argv[first], argv + first);
        std::_Exit(127);
    }

    const xcb_window_t window = WaitForMap(x, child, started + std::chrono::seconds(30));
    if (!window) {
        kill(child, SIGKILL);
        Fail("no window within 30 s");
    }
    const double mapMs = std::chrono::duration<double, std::milli>(TClock::now() - started).count();
    // The CPU time the start-up took, which a busy machine disturbs far less than the wall time.
    const double mapCpuMs = double(CpuNs(child)) / 1e6;

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    if (click) {
        // A click through the X test extension, as a user's would come (xdotool does the work).
        // X,Y count from the window's top-left corner.
        std::string at = *click;
        std::replace(at.begin(), at.end(), ',', ' ');
        const std::string command =
            "xdotool mousemove --window " + std::to_string(window) + " " + at + " click 1";
        if (std::system(command.c_str()) != 0)
            Fail("the click failed");
        if (!WaitForMap(x, child, TClock::now() + std::chrono::seconds(10)))
            Fail("the click opened no window");
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    }
    double cpuPct = -1;
    if (cpuMs > 0)
        cpuPct = CpuShareOver(child, std::chrono::milliseconds(cpuMs));

    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(x);
    std::printf("map_ms=%.1f map_cpu_ms=%.1f rss_kb=%ld cpu_pct=%.3f\n", mapMs, mapCpuMs,
                usage.ru_maxrss, cpuPct);
    return 0;
}
