/*
 * Starts a program with its output going into pipes and collects what it writes while the main run
 * loop keeps running. run() makes the pipes, launch() spawns the program, and a Reader per pipe
 * appends to the Result until end of file. Only then, or after a kill on timeout, is the process
 * reaped.
 */
#include "tests/Support/ChildProcess.h"

#include "Platform/Core/FdSource.h"
#include "Platform/Core/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// One of the program's output pipes, read into `into` as it comes; the pipe closes when
// the program exits, which wakes the run loop.
struct Reader {
    int fd = -1;
    // True until watch() is called, so a pipe that isn't used doesn't hold up the wait in run().
    bool closed = true;
    std::unique_ptr<FdSource> source;

    void watch(int readEnd, std::string& into) {
        fd = readEnd;
        closed = false;
        source = FdSource::watch(fd, FdSource::Read, [this, &into](int descriptor, unsigned) {
            char buffer[4096];
            ssize_t got = read(descriptor, buffer, sizeof buffer);
            if (got > 0)
                into.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EAGAIN)
                closed = true;
        });
    }
    ~Reader() {
        // The watch ends before its descriptor is closed, so the loop never watches a closed or
        // reused number.
        source.reset();
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

ChildProcess::Result ChildProcess::run(const std::vector<std::string>& arguments, double timeout,
                                       bool keepErrors) {
    Result result;
    int out[2], err[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of the program; the copies dup2 makes as 1 and 2 stay
    // open.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (keepErrors && pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (keepErrors)
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = launch(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must go, or the pipes would never reach end of file.
    close(out[1]);
    if (keepErrors)
        close(err[1]);
    Reader output, errors;
    output.watch(out[0], result.output);
    if (keepErrors)
        errors.watch(err[0], result.errors);
    // Checked after the Readers exist, so that their destructors close the read ends.
    if (pid < 0)
        return result;
    bool ended = RunLoop::main().runUntil([&] { return output.closed && errors.closed; }, timeout);
    int status = 0;
    if (!ended)
        kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // Exit status 3 gives 3; death by a signal or a timeout gives -1.
    result.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int ChildProcess::launch(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp needs a null at the end of the list, and argv[0] must name the program.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}
