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

    // Schedules on the main run loop a timer that fires once, `interval` seconds from
    // now, or every `interval` seconds. Must be called on the main thread. Callbacks
    // that do not need the timer may take no argument.
    static std::unique_ptr<Timer> once(double interval, Callback callback);
    static std::unique_ptr<Timer> once(double interval, std::function<void()> callback);
    static std::unique_ptr<Timer> repeating(double interval, Callback callback);
    static std::unique_ptr<Timer> repeating(double interval, std::function<void()> callback);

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
    static std::unique_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);
    std::shared_ptr<State> m_state;
    friend class RunLoop;
};
