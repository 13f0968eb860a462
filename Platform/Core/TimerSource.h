#pragma once

#include <functional>
#include <memory>

class WorkerQueue;

// TimerSource is a repeating timer whose handler runs on a background queue: the
// first firing comes `start` seconds after resume() (0: at once), then one every
// `interval` seconds. Its time is the main run loop's clock, so a test's manual clock
// drives it like any other timer.
//
// Promises:
// - Handler calls never overlap and come in the order of the firings, each on one of
//   the queue's threads; they must not touch screens (post to the main loop instead).
// - After cancel() returns, no handler call starts (one already running finishes).
//   cancel() may be called from any thread, also from the handler itself.
// - Destroying the source cancels it.
// - The leeway is recorded and not used: the run loop fires timers on time.
// setTimer, setEventHandler and resume are main-thread only.
class TimerSource {
  public:
    explicit TimerSource(WorkerQueue& queue);
    // On the global queue.
    TimerSource();
    ~TimerSource();
    TimerSource(const TimerSource&) = delete;
    TimerSource& operator=(const TimerSource&) = delete;

    void setTimer(double start, double interval, double leeway);
    void setEventHandler(std::function<void()> handler);
    // Starts the firings; a second resume does nothing.
    void resume();
    void cancel();
    bool isCancelled() const;

    double interval() const { return m_interval; }
    double leeway() const { return m_leeway; }

    // The state the firings and the queue share with the source.
    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;
    double m_start = 0;
    double m_interval = 1;
    double m_leeway = 0;
    bool m_resumed = false;
};
