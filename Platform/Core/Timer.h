#pragma once

#include <functional>
#include <memory>

class RunLoop;

// Timer is the handle of a one-shot or repeating timer on the main run loop.
// Destroying the handle, or invalidate(), stops it; a timer never fires after either.
// A repeating timer fires every `interval` seconds (fractions allowed); when the loop
// falls behind it skips the missed firings instead of bursting.
class Timer {
  public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the main run loop. Must be called on the main thread.
    static std::unique_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);
    // Convenience for callbacks that do not need the timer.
    static std::unique_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> callback);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const;
    double interval() const;
    bool repeats() const;

    // Shared with the run loop, which keeps it while the timer is scheduled.
    struct State;

  private:
    explicit Timer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
    friend class RunLoop;
};
