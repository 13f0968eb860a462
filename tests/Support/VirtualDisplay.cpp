/*
 * Starts Xvfb, learns its display number through a pipe, and only then changes DISPLAY, so
 * programs launched afterwards inherit a server that is ready for them. DISPLAY belongs to the
 * whole process: when two displays overlap, the later one must be destroyed first for the old
 * value to come back. Programs are started through ChildProcess, and waitForExit collects those
 * that launch has started.
 */
#include "tests/Support/VirtualDisplay.h"

#include "tests/Support/ChildProcess.h"

#include "Platform/Core/FdSource.h"
#include "Platform/Core/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
    pid_t pid = ChildProcess::launch({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or a server that dies early would not show up as
    // end of file and the loop below would sit out its 15 seconds.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *error = "Xvfb is not installed";
        return nullptr;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until a newline, end of file or 15
    // seconds without data.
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
        // Reaps the server after stopping it, so that no zombie stays behind.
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
        // Copied before setenv, which may invalidate the pointer from getenv.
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
    return ChildProcess::run(arguments, timeout);
}

int VirtualDisplay::launch(const std::vector<std::string>& arguments) {
    return ChildProcess::launch(arguments);
}

int VirtualDisplay::waitForExit(int pid, double timeout) {
    // A process descriptor becomes readable when the process ends, which wakes the loop.
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    std::unique_ptr<FdSource> source;
    if (descriptor >= 0)
        source = FdSource::watch(descriptor, FdSource::Read, [&](int, unsigned) { ended = true; });
    // Without a descriptor the wait ends at once and counts as not ended, so the program is killed
    // below.
    ended = RunLoop::main().runUntil([&] { return ended || descriptor < 0; }, timeout) && descriptor >= 0;
    // The watch has to go before the descriptor it uses is closed.
    source.reset();
    if (descriptor >= 0)
        close(descriptor);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program that exits with 3 gives 3; one that was killed here or ended by a signal gives -1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
