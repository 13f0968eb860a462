#pragma once

#include <functional>

// SharedState keeps, for every process-wide shared instance, how to return it to the
// state of a fresh process: each instance registers its reset once, where it is first
// made, and tests call resetAll() before and after every test, so a shared instance
// added later is covered without a list to keep.
//
// Resets run newest first: an instance made later may lean on one made earlier while
// it lets go of what it holds. Thread-safe; a reset runs on the calling thread (the
// main thread in tests) and may itself make and register another instance.
class SharedState {
  public:
    // Home state is what was read from the home root or the environment (settings,
    // stores of files): a test that moves the home root resets only that.
    enum class Scope { Process, Home };

    // Registers `reset` for the rest of the process. Held in a function-local static
    // beside the instance, it registers exactly once.
    class Reset {
      public:
        explicit Reset(std::function<void()> reset, Scope scope = Scope::Process);
    };

    // Tests: every registered reset.
    static void resetAll();
    // Tests: the resets of home state only.
    static void resetHomeState();
};
