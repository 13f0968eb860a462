#pragma once

// MainThread checks the rule that most of the platform keeps: run-loop timers and
// sources, views, display changes and connections belong to the main thread (the run
// loop's). In builds with assertions (Debug, and so the sanitizer build) a call from
// another thread stops the program with a message naming the function; in release
// builds the check is not compiled.
class MainThread {
  public:
    // Stops the program unless called on the main thread; `function` is the caller.
    static void require(const char* function);
};

#ifdef NDEBUG
#define KORVANE_MAIN_THREAD_ONLY() ((void)0)
#else
#define KORVANE_MAIN_THREAD_ONLY() MainThread::require(__PRETTY_FUNCTION__)
#endif
