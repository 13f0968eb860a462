// The app as a person starts it, measured from outside its process against the
// stand-in server on loopback:
// - FirstFrame: from spawning `korvane --scale 2` to the first frame of the log-in screen
//   presented by the window. The window is SDL's on its dummy video driver, told to save
//   each presented frame as a bitmap in the app's working folder: the window's whole path
//   (SDL loaded, the window made, the frame drawn, copied and presented) without an X
//   server, whose own share is not counted. The frame counts as presented when the driver
//   creates its bitmap, as it is handed the frame; encoding and writing the bitmap are the
//   stand-in display's share, as the X server's would be. As on a desktop, the app finds a
//   session bus (a private one, when dbus-daemon is installed): without one, SDL's D-Bus
//   start forks the bus's launcher, which no desktop session waits for.
//   Beside the floor: ColdStartFloor, the same binary asked for its usage, which loads
//   the libraries it is linked with and exits.
//   Run interleaved, the median of many launches each, with the ratio printed last:
//     bench_app_process --benchmark_filter='FirstFrame|ColdStartFloor'
//         --benchmark_enable_random_interleaving=true --benchmark_repetitions=25
//   (one line).
// - IdleCPU: the window build under Xvfb, showing the log-in screen and left alone; the
//   share of one core it uses over 5 seconds.
// - ResidentMemory: the peak resident memory of the whole headless tour (which must pass:
//   its exit status is a counter too).
// Each writes its figure as a counter.
#include "Platform/Core/RunLoop.h"
#include "bench/MedianReporter.h"
#include "tests/Support/ChildProcess.h"
#include "tests/App/TourSession.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    TestHome home;
    TourSession session{home};
};

World& world() {
    static World instance;
    return instance;
}

pid_t spawnApp(const std::vector<std::string>& arguments, const std::filesystem::path& home,
               const std::filesystem::path& workingFolder = {}) {
    std::vector<std::string> all{KORVANE_APP_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    setenv("KORVANE_HOME", home.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A fresh, empty folder under the bench's home.
std::filesystem::path freshFolder(const std::string& name) {
    static int counter = 0;
    auto path = world().home.root() / (name + "-" + std::to_string(++counter));
    std::filesystem::create_directories(path);
    return path;
}

// A session bus of the bench's own for the app's launches, as a desktop session has one
// (dbus-daemon, forked; its address and process id are its two lines of output). Ends
// with the object.
class SessionBus {
  public:
    SessionBus() {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return;
        auto started = ChildProcess::run({"dbus-daemon", "--session", "--fork", "--print-address=1",
                                          "--print-pid=1"},
                                         10);
        std::istringstream lines(started.output);
        std::string address;
        if (started.status != 0 || !std::getline(lines, address) || !(lines >> m_pid))
            return;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SessionBus() {
        if (m_pid <= 0)
            return;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        kill(m_pid, SIGTERM);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

  private:
    pid_t m_pid = 0;
};

void FirstFrame(benchmark::State& state) {
    world();
    // The app asks for a display before it opens a window; the dummy driver never
    // connects to it. The environment is the app's only for these launches.
    bool hadDisplay = std::getenv("DISPLAY") != nullptr;
    setenv("DISPLAY", ":0", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    SessionBus bus;
    for (auto _ : state) {
        auto frames = freshFolder("frames");
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, frames.c_str(), IN_CREATE);
        auto start = Clock::now();
        pid_t pid = spawnApp({"--scale", "2"}, freshFolder("home"), frames);
        pollfd ready{watch, POLLIN, 0};
        bool presented = poll(&ready, 1, 10000) > 0;
        auto end = Clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(watch);
        if (!presented) {
            state.SkipWithError("no frame presented within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
    if (!hadDisplay)
        unsetenv("DISPLAY");
}
BENCHMARK(FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ColdStartFloor(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid = spawnApp({"--help"}, freshFolder("home"));
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(ColdStartFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void IdleCPU(benchmark::State& state) {
    world();
    std::string error;
    auto display = VirtualDisplay::start(800, 1300, &error);
    if (!display) {
        state.SkipWithError(("no X server: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        pid_t pid = spawnApp({"--scale", "2"}, freshFolder("home"));
        bool shown = display->run({"xdotool", "search", "--sync", "--name", "Korvane"}, 20).status == 0;
        // Let the first frames and the log-in screen's start settle, then leave it alone.
        RunLoop::main().runUntil([] { return false; }, 2);
        double before = cpuSeconds(pid);
        auto start = Clock::now();
        RunLoop::main().runUntil([] { return false; }, 5);
        double used = cpuSeconds(pid) - before;
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (!shown) {
            state.SkipWithError("the window did not appear");
            break;
        }
        state.counters["cpu_percent_of_one_core"] = 100 * used / wall;
        state.SetIterationTime(wall);
    }
}
BENCHMARK(IdleCPU)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void ResidentMemory(benchmark::State& state) {
    world();
    for (auto _ : state) {
        auto start = Clock::now();
        auto home = freshFolder("home");
        TourSession::addAlbumPhoto(home);
        pid_t pid = spawnApp({"--headless", "--tour", freshFolder("tour").string()}, home);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["peak_resident_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["tour_exit_status"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}
BENCHMARK(ResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithRatios(argc, argv, [](const MedianReporter& reporter) {
        reporter.printRatio("first frame / the usage alone", "FirstFrame", "ColdStartFloor", 1.6);
    });
}
