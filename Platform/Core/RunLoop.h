#pragma once

#include "Platform/Core/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Core/FdSource.h"
#include "Platform/Core/Timer.h"

struct pollfd;

// RunLoop is the one main run loop of the app. Everything that touches screens,
// connections, overlays and alerts runs on it, on the main thread (the thread that
// first asked for RunLoop::main()).
//
// Promises:
// - Posted tasks run one by one in FIFO order, also when a task runs the loop again
//   (runUntil is re-entrant). post() may be called from any thread.
// - Timers fire in order of their fire time; timers due at the same time fire in the
//   order they were scheduled.
// - File-descriptor sources call back when their descriptor is ready.
// - With a ManualClock installed, time moves only through advance(), which fires the
//   timers that fall due on the way, in order, and runs what they post. runUntil's
//   time-out is always measured on the real clock, so a test can never hang.
class RunLoop {
  public:
    static RunLoop& main();
    static bool isMainThread();

    // Thread-safe. The task runs on the main thread after the tasks posted before it.
    void post(std::function<void()> task);
    // Main thread only: runs the task once after `delay` seconds. Not cancellable; use a
    // Timer for work that may have to be stopped.
    void postDelayed(double delay, std::function<void()> task);
    // From a worker thread: runs the task on the main thread and waits for it. Returns
    // false without running it when the loop has been shut down (also while waiting).
    // On the main thread the task runs at once.
    bool performAndWait(std::function<void()> task);

    // The loop's monotonic time in seconds.
    double now() const;

    // Runs the loop until the condition holds or `timeout` real seconds pass. Returns
    // whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double timeout);
    // Runs what is ready now, waiting at most `maxWait` seconds for something to happen.
    void runOnce(double maxWait);
    // Runs until stop().
    void run();
    void stop();
    // Refuses every later performAndWait and releases the ones waiting.
    void shutdown();
    bool isShutDown() const;

    // Installs a manual clock (tests); returns it. useSteadyClock() goes back.
    ManualClock& useManualClock();
    void useSteadyClock();
    bool hasManualClock() const { return m_manualClock != nullptr; }
    // Moves the manual clock forward, firing every timer that falls due on the way in
    // order, each at its own time, and running the tasks they post.
    void advance(double seconds);

    // How many tasks, timer firings and source callbacks have run so far. A screen can
    // only change through one of them, so a window that saw the same count at its last
    // frame has nothing new to draw.
    uint64_t workCount() const { return m_workCount; }
    // Main thread only. Called each time the loop has run every queued task and is
    // about to wait for timers and sources; the desktop window reads its events and
    // draws here. What it posts runs before the loop waits. Empty removes it.
    void setBeforeWaitObserver(std::function<void()> observer) { m_beforeWait = std::move(observer); }

    // Tests: forgets every task, timer, source and observer, and returns to the steady
    // clock.
    void reset();
    // Counts the resets, so an owner of sources can tell that its sources are gone.
    uint64_t generation() const { return m_generation; }

    ~RunLoop();

  private:
    RunLoop();
    friend class Timer;
    friend class FdSource;

    struct TimerKey {
        double fireTime;
        uint64_t sequence;
        bool operator<(const TimerKey& other) const {
            return fireTime != other.fireTime ? fireTime < other.fireTime : sequence < other.sequence;
        }
    };

    void schedule(const std::shared_ptr<Timer::State>& state, double fireTime);
    void unschedule(Timer::State& state);
    void addSource(const std::shared_ptr<FdSource::State>& state);
    void removeSource(FdSource::State& state);
    bool runOneTask();
    void drainTasks();
    size_t pendingTaskCount();
    void fireDueTimers(double now);
    void fire(const std::shared_ptr<Timer::State>& state);
    void wake();

    std::thread::id m_mainThread;
    int m_wakeFd = -1;

    mutable std::mutex m_taskMutex;
    std::condition_variable m_shutdownChanged;
    std::deque<std::function<void()>> m_tasks;
    bool m_shutDown = false;

    std::map<TimerKey, std::shared_ptr<Timer::State>> m_timers;
    uint64_t m_timerSequence = 0;
    std::vector<std::shared_ptr<FdSource::State>> m_sources;
    // A turn's lists of what it polls, kept between turns for their capacity. A nested
    // turn (a callback that runs the loop) finds them taken and makes its own.
    std::vector<pollfd> m_pollList;
    std::vector<std::shared_ptr<FdSource::State>> m_polledSources;

    SteadyClock m_steadyClock;
    std::unique_ptr<ManualClock> m_manualClock;
    bool m_stopRequested = false;
    uint64_t m_generation = 0;
    uint64_t m_workCount = 0;
    std::function<void()> m_beforeWait;
};
