#include "tests/Support/VirtualDisplay.h"

#include "Platform/Core/FdSource.h"
#include "Platform/Core/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "cannot make a pipe";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb writes the display number it took to descriptor 3 once it accepts clients.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_t pid =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *error = "Xvfb is not installed";
        return nullptr;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 15000) > 0) {
        char buffer[16];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        *error = "Xvfb did not start";
        return nullptr;
    }
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay());
    display->m_pid = pid;
    display->m_name = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) {
        display->m_hadDisplay = true;
        display->m_savedDisplay = old;
    }
    setenv("DISPLAY", display->m_name.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_hadDisplay)
        setenv("DISPLAY", m_savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

VirtualDisplay::Result VirtualDisplay::run(const std::vector<std::string>& arguments, double timeout) {
    Result result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    // The output and the end of the program both wake the run loop: the pipe closes
    // when the program exits.
    bool closed = false;
    auto source = FdSource::watch(out[0], FdSource::Read, [&](int fd, unsigned) {
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EAGAIN)
            closed = true;
    });
    bool ended = RunLoop::main().runUntil([&] { return closed; }, timeout);
    source.reset();
    close(out[0]);
    int status = 0;
    if (!ended)
        kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    result.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int VirtualDisplay::launch(const std::vector<std::string>& arguments) {
    return spawn(arguments, nullptr);
}

int VirtualDisplay::waitForExit(int pid, double timeout) {
    // A process descriptor becomes readable when the process ends, which wakes the loop.
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    std::unique_ptr<FdSource> source;
    if (descriptor >= 0)
        source = FdSource::watch(descriptor, FdSource::Read, [&](int, unsigned) { ended = true; });
    ended = RunLoop::main().runUntil([&] { return ended || descriptor < 0; }, timeout) && descriptor >= 0;
    source.reset();
    if (descriptor >= 0)
        close(descriptor);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
