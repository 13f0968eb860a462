#pragma once

#include <spawn.h>
#include <string>
#include <vector>

// ChildProcess runs a program (no shell) for a test while the main run loop keeps
// turning, so a server or window in the test's own process answers it meanwhile.
class ChildProcess {
  public:
    struct Result {
        int status = -1;    // the exit status, or -1 when it did not end in time
        std::string output; // what it wrote to standard output
        std::string errors; // what it wrote to standard error, when asked for
    };
    // Runs the program until it ends or `timeout` real seconds pass (then it is killed).
    // Standard error is kept in `errors` when `keepErrors` is set, else it goes where
    // the test's own goes.
    static Result run(const std::vector<std::string>& arguments, double timeout, bool keepErrors = false);
    // Starts the program, with the descriptor changes `actions` asks for when given, and
    // answers its process id, or -1.
    static int launch(const std::vector<std::string>& arguments,
                      const posix_spawn_file_actions_t* actions = nullptr);
};
