/*
 * Drives tasks, timers and descriptor callbacks from one thread. A turn of runOnce runs the tasks
 * queued at its start, calls the before-wait observer if the queue is empty, then either fires due
 * timers and returns, or polls the descriptors and fires timers afterwards. m_taskMutex guards the
 * task queue and the shutdown flag; timers and sources belong to the main thread and have no lock.
 * Other threads come in through post or performAndWait, which end a poll by writing to an eventfd.
 * Timer and FdSource handles share their State with the loop, so a callback may destroy its own
 * handle.
 */
#include "Platform/Core/RunLoop.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/SharedState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Shared by the Timer handle and the loop's map. While `scheduled` is true, `key` is the entry's
// exact key in m_timers; `valid` says whether the timer may still fire. `handle` is null for a
// postDelayed task and once the Timer is destroyed.
struct Timer::State {
    std::function<void(Timer*)> callback;
    Timer* handle = nullptr;
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    bool scheduled = false;
    RunLoop::TimerKey key{};
};

// A running turn holds its own references to the sources it polls, so `valid`, not lifetime,
// decides whether the callback may still be called.
struct FdSource::State {
    int fd = -1;
    unsigned events = 0;
    Callback callback;
    bool valid = true;
};

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {
double realNow() {
    return SteadyClock().now();
}
} // namespace

RunLoop& RunLoop::main() {
    static RunLoop loop;
    static const SharedState::Reset reset([] { loop.reset(); });
    return loop;
}

bool RunLoop::isMainThread() {
    // This call can itself create the loop, so a worker must not be the first to ask: it would be
    // recorded as the main thread.
    return std::this_thread::get_id() == main().m_mainThread;
}

RunLoop::RunLoop() : m_mainThread(std::this_thread::get_id()) {
    // Non-blocking, so neither a write to a full counter nor a read of an empty one can stall a
    // thread.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        Log::error("run loop: cannot create its wake-up descriptor; posted tasks wait for other events");
}

RunLoop::~RunLoop() {
    shutdown();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void RunLoop::wake() {
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        // A write refused because the counter is full loses nothing: the descriptor is then
        // readable already and poll returns.
        [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
    }
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_taskMutex);
        m_tasks.push_back(std::move(task));
    }
    // Only another thread can find the main thread waiting in poll(). The main thread
    // itself looks at the queue before every wait, so its own posts need no wake-up
    // (which would cost a write now and a read later).
    if (!isMainThread())
        wake();
}

void RunLoop::postDelayed(double delay, std::function<void()> task) {
    KORVANE_MAIN_THREAD_ONLY();
    // No Timer owns this state, so the map's reference keeps it alive until it fires. A negative
    // delay counts as 0, but the task still waits for a timer pass.
    auto state = std::make_shared<Timer::State>();
    state->callback = [task = std::move(task)](Timer*) { task(); };
    schedule(state, now() + std::max(0.0, delay));
}

bool RunLoop::performAndWait(std::function<void()> task) {
    if (isMainThread()) {
        task();
        return true;
    }
    // Shared with the task, because a shutdown can end this wait while the queued task still
    // refers to the flag.
    auto done = std::make_shared<bool>(false);
    {
        std::unique_lock lock(m_taskMutex);
        if (m_shutDown)
            return false;
        m_tasks.push_back([this, done, task = std::move(task)] {
            task();
            // Locked only after task() has returned, so the task itself may post. Setting the flag
            // under the waiter's mutex means the waiter cannot test it and then miss the
            // notification.
            std::lock_guard inner(m_taskMutex);
            *done = true;
            m_shutdownChanged.notify_all();
        });
    }
    wake();
    std::unique_lock lock(m_taskMutex);
    m_shutdownChanged.wait(lock, [&] { return *done || m_shutDown; });
    return *done;
}

void RunLoop::shutdown() {
    {
        std::lock_guard lock(m_taskMutex);
        m_shutDown = true;
    }
    m_shutdownChanged.notify_all();
    wake();
}

bool RunLoop::isShutDown() const {
    std::lock_guard lock(m_taskMutex);
    return m_shutDown;
}

double RunLoop::now() const {
    return m_manualClock ? m_manualClock->now() : m_steadyClock.now();
}

ManualClock& RunLoop::useManualClock() {
    if (!m_manualClock) {
        // Timers keep their distance to "now" across the switch.
        double before = now();
        m_manualClock = std::make_unique<ManualClock>();
        // If a timer is due at 503, the steady clock reads 500 and the manual one starts at 0, the
        // shift is -500 and the timer is due at 3. The old map is walked in key order, so timers
        // due together keep their order although schedule gives them new sequence numbers.
        double shift = m_manualClock->now() - before;
        auto timers = std::move(m_timers);
        m_timers.clear();
        for (auto& [key, state] : timers)
            schedule(state, key.fireTime + shift);
    }
    return *m_manualClock;
}

void RunLoop::useSteadyClock() {
    if (!m_manualClock)
        return;
    double shift = m_steadyClock.now() - m_manualClock->now();
    m_manualClock.reset();
    auto timers = std::move(m_timers);
    m_timers.clear();
    for (auto& [key, state] : timers)
        schedule(state, key.fireTime + shift);
}

// Installs the manual clock if it is not in use yet. The clock stops at each fire time, so a
// callback sees the moment it was due: with a timer repeating every 4 seconds from 0, advance(10)
// fires at 4 and 8 and ends at 10.
void RunLoop::advance(double seconds) {
    auto& clock = useManualClock();
    double target = clock.now() + std::max(0.0, seconds);
    drainTasks();
    while (!m_timers.empty() && m_timers.begin()->first.fireTime <= target) {
        // A copy of the shared pointer, because unschedule erases the map's own reference.
        auto state = m_timers.begin()->second;
        // A timer that is already overdue must not turn the clock back.
        clock.set(std::max(clock.now(), m_timers.begin()->first.fireTime));
        unschedule(*state);
        fire(state);
        drainTasks();
    }
    clock.set(target);
    drainTasks();
}

// Each round runs as many tasks as were queued at its start, and what they post waits for the next
// round. Tasks left after the last round stay queued.
void RunLoop::drainTasks() {
    // Bounded, so a task that keeps posting itself cannot hold the clock still forever.
    for (int round = 0; round < 1000 && pendingTaskCount() > 0; ++round)
        for (size_t n = pendingTaskCount(); n > 0 && runOneTask(); --n) {
        }
}

void RunLoop::schedule(const std::shared_ptr<Timer::State>& state, double fireTime) {
    KORVANE_MAIN_THREAD_ONLY();
    // The sequence number keeps keys unique as well as ordered. Without it a second timer for the
    // same time would collide in the map and be dropped.
    state->key = TimerKey{fireTime, m_timerSequence++};
    state->scheduled = true;
    m_timers.emplace(state->key, state);
}

void RunLoop::unschedule(Timer::State& state) {
    if (state.scheduled) {
        m_timers.erase(state.key);
        state.scheduled = false;
    }
}

// The caller unschedules the timer first: schedule overwrites the key, and an entry still in the
// map under the old key could no longer be found.
void RunLoop::fire(const std::shared_ptr<Timer::State>& state) {
    if (!state->valid)
        return;
    double fireTime = state->key.fireTime;
    if (state->repeats) {
        // Skip the firings the loop missed instead of bursting to catch up.
        double next = fireTime + state->interval;
        // A timer due at 10 with interval 2 that is reached at 15 has missed 12 and 14: floor(5 /
        // 2) + 1 = 3 intervals lead to 16, still on the original grid.
        double current = now();
        if (next <= current)
            next = fireTime + state->interval * (std::floor((current - fireTime) / state->interval) + 1);
        // Done before the callback runs, so that the callback can cancel the next firing by
        // invalidating the timer.
        schedule(state, next);
    } else {
        // Cleared before the callback, so the timer already reads as invalid inside it and
        // destroying the handle there has nothing to unschedule.
        state->valid = false;
    }
    // NOTE: `state` is held by this frame, so the callback may destroy its own handle.
    auto callback = state->callback;
    ++m_workCount;
    callback(state->handle);
}

void RunLoop::fireDueTimers(double current) {
    // Only the timers due now: those a callback schedules for "now" wait for the next round.
    std::vector<std::shared_ptr<Timer::State>> due;
    for (auto it = m_timers.begin(); it != m_timers.end() && it->first.fireTime <= current; ++it)
        due.push_back(it->second);
    for (auto& state : due) {
        // An earlier callback of this pass may have cancelled this timer, or run the loop and so
        // fired a one-shot already.
        if (!state->scheduled || !state->valid)
            continue;
        unschedule(*state);
        fire(state);
    }
}

bool RunLoop::runOneTask() {
    std::function<void()> task;
    {
        std::lock_guard lock(m_taskMutex);
        if (m_tasks.empty())
            return false;
        // Taken off the queue and run without the lock, so the task can post, and a loop it runs
        // itself goes on with the next task.
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    ++m_workCount;
    task();
    return true;
}

size_t RunLoop::pendingTaskCount() {
    std::lock_guard lock(m_taskMutex);
    return m_tasks.size();
}

void RunLoop::addSource(const std::shared_ptr<FdSource::State>& state) {
    KORVANE_MAIN_THREAD_ONLY();
    m_sources.push_back(state);
}

void RunLoop::removeSource(FdSource::State& state) {
    // A turn that has already put this source in its polled list checks the flag and skips the
    // callback.
    state.valid = false;
    std::erase_if(m_sources, [&](const auto& s) { return s.get() == &state; });
}

void RunLoop::runOnce(double maxWait) {
    // Tasks first, at most those already queued, so a task that posts itself again
    // cannot starve timers and sources.
    bool didWork = false;
    for (size_t n = pendingTaskCount(); n > 0 && runOneTask(); --n)
        didWork = true;

    if (m_beforeWait && pendingTaskCount() == 0) {
        // NOTE: A copy, so the observer may replace or remove itself.
        auto observer = m_beforeWait;
        observer();
    }

    // Having done work, the caller checks its condition before anything waits. With the
    // queue empty, sources are left to the next turn's poll, which sees whatever became
    // ready meanwhile (a look now would be a system call that finds nothing, most turns);
    // with tasks queued again, ready sources are taken now, so a task that keeps posting
    // itself cannot starve them.
    const bool queued = pendingTaskCount() > 0;
    if (didWork && !queued) {
        fireDueTimers(now());
        return;
    }
    double wait = queued ? 0.0 : std::max(0.0, maxWait);
    if (!m_timers.empty()) {
        double untilTimer = m_timers.begin()->first.fireTime - now();
        // A manual clock stands still during a poll, so a timer in its future must not shorten the
        // wait. One that is already due cuts the wait to 0 on either clock.
        if (!m_manualClock || untilTimer <= 0)
            wait = std::min(wait, std::max(0.0, untilTimer));
    }

    auto fds = std::exchange(m_pollList, {});
    auto watched = std::exchange(m_polledSources, {});
    fds.clear();
    if (m_wakeFd >= 0)
        fds.push_back({m_wakeFd, POLLIN, 0});
    for (auto& source : m_sources) {
        if (!source->valid || source->events == FdSource::None)
            continue;
        short events = 0;
        if (source->events & FdSource::Read)
            events |= POLLIN;
        if (source->events & FdSource::Write)
            events |= POLLOUT;
        fds.push_back({source->fd, events, 0});
        watched.push_back(source);
    }
    // Rounded up, so a timer 0.4 ms away waits 1 ms instead of spinning through polls of length
    // zero. The cap of 3600 seconds keeps the result at 3600000 or less, within an int.
    int timeoutMs = static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000.0));
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    // A poll that times out or fails, for example when a signal interrupts it, goes straight on to
    // the timers.
    if (ready > 0) {
        size_t first = 0;
        if (m_wakeFd >= 0) {
            first = 1;
            if (fds[0].revents & POLLIN) {
                uint64_t count;
                // Reading resets the counter, so several wake-ups merge into one and the next poll
                // does not return at once. The posted tasks themselves run in the next turn.
                [[maybe_unused]] auto got = read(m_wakeFd, &count, sizeof count);
            }
        }
        for (size_t i = first; i < fds.size(); ++i) {
            // `watched` runs parallel to `fds` but lacks the wake-up entry: with that entry
            // present, fds[1] belongs to watched[0].
            auto& source = watched[i - first];
            if (!fds[i].revents || !source->valid)
                continue;
            unsigned readyEvents = 0;
            // A hang-up or an error counts as readable, so the callback's next read can discover
            // it.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readyEvents |= FdSource::Read;
            if (fds[i].revents & (POLLOUT | POLLERR))
                readyEvents |= FdSource::Write;
            auto callback = source->callback;
            ++m_workCount;
            // Read passes the mask even when it was not asked for, so a source watching only for
            // Write still hears of a hang-up.
            callback(source->fd, readyEvents & (source->events | FdSource::Read));
        }
    }
    fireDueTimers(now());
    // Drops the references, so the states of removed sources are not kept alive until the next
    // turn, while the capacity stays.
    watched.clear();
    m_pollList = std::move(fds);
    m_polledSources = std::move(watched);
}

// The condition is tested before any turn, so one that already holds returns true without running
// anything. If it fails and the timeout is 0, no turn runs either.
bool RunLoop::runUntil(const std::function<bool()>& condition, double timeout) {
    double deadline = realNow() + timeout;
    while (!condition()) {
        double remaining = deadline - realNow();
        if (remaining <= 0)
            return condition();
        runOnce(remaining);
    }
    return true;
}

void RunLoop::run() {
    m_stopRequested = false;
    while (!m_stopRequested)
        runOnce(3600.0);
}

void RunLoop::stop() {
    // Posted rather than set directly, so tasks queued earlier run first, a waiting poll wakes up,
    // and the flag changes on the main thread only. A stop posted before run() begins still ends
    // it, since run() clears the flag before its first turn.
    post([this] { m_stopRequested = true; });
}

void RunLoop::reset() {
    {
        std::lock_guard lock(m_taskMutex);
        m_tasks.clear();
        m_shutDown = false;
    }
    for (auto& [key, state] : m_timers) {
        // Handles can outlive the reset. With both flags cleared, a later invalidate() on them
        // returns without touching the map.
        state->scheduled = false;
        state->valid = false;
    }
    m_timers.clear();
    for (auto& source : m_sources)
        source->valid = false;
    m_sources.clear();
    m_manualClock.reset();
    m_stopRequested = false;
    m_beforeWait = nullptr;
    ++m_generation;
}

// Timer

std::unique_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
    auto state = std::make_shared<Timer::State>();
    // The lower bound keeps the interval fire() divides by above zero, and makes advance() move on
    // with every firing of a repeating timer.
    state->interval = std::max(interval, repeats ? 0.0001 : 0.0);
    state->repeats = repeats;
    state->callback = [callback = std::move(callback)](Timer* timer) {
        if (timer)
            callback(*timer);
    };
    std::unique_ptr<Timer> timer(new Timer(state));
    state->handle = timer.get();
    auto& loop = RunLoop::main();
    loop.schedule(state, loop.now() + state->interval);
    // The caller has to keep the handle: destroying it cancels the timer.
    return timer;
}

std::unique_ptr<Timer> Timer::once(double interval, Callback callback) {
    return scheduled(interval, false, std::move(callback));
}

std::unique_ptr<Timer> Timer::once(double interval, std::function<void()> callback) {
    return scheduled(interval, false, [callback = std::move(callback)](Timer&) { callback(); });
}

std::unique_ptr<Timer> Timer::repeating(double interval, Callback callback) {
    return scheduled(interval, true, std::move(callback));
}

std::unique_ptr<Timer> Timer::repeating(double interval, std::function<void()> callback) {
    return scheduled(interval, true, [callback = std::move(callback)](Timer&) { callback(); });
}

Timer::~Timer() {
    invalidate();
    // The state can outlive this handle while a firing pass still holds it, so the pointer back is
    // cleared.
    m_state->handle = nullptr;
}

void Timer::invalidate() {
    if (!m_state->valid)
        return;
    m_state->valid = false;
    RunLoop::main().unschedule(*m_state);
}

bool Timer::isValid() const {
    return m_state->valid;
}
double Timer::interval() const {
    return m_state->interval;
}
bool Timer::repeats() const {
    return m_state->repeats;
}

// FdSource

std::unique_ptr<FdSource> FdSource::watch(int fd, unsigned events, Callback callback) {
    auto state = std::make_shared<State>();
    state->fd = fd;
    state->events = events;
    state->callback = std::move(callback);
    // A source added from within a callback is first polled in a later turn, since the current
    // list is already built.
    RunLoop::main().addSource(state);
    return std::unique_ptr<FdSource>(new FdSource(state));
}

FdSource::~FdSource() {
    // Only the watching ends here. The descriptor is not closed and stays with whoever opened it.
    RunLoop::main().removeSource(*m_state);
}

void FdSource::setEvents(unsigned events) {
    // Applies from the next poll that is set up. None pauses the source but keeps it registered.
    m_state->events = events;
}
int FdSource::fd() const {
    return m_state->fd;
}
