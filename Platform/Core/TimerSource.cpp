#include "Platform/Core/TimerSource.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Timer.h"
#include "Platform/Core/WorkerQueue.h"

#include <algorithm>
#include <mutex>

struct TimerSource::Shared {
    explicit Shared(WorkerQueue& queue) : queue(queue) {}

    // Counts one firing and, unless a drain is already on its way, sends one to the
    // queue; a single drain at a time keeps the handler calls in order and apart.
    void enqueueFiring(const std::shared_ptr<Shared>& self) {
        {
            std::lock_guard lock(mutex);
            if (cancelled)
                return;
            ++pending;
            if (draining)
                return;
            draining = true;
        }
        queue.async([self] { self->drain(); });
    }

    void drain() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex);
                if (cancelled || pending == 0) {
                    pending = 0;
                    draining = false;
                    return;
                }
                --pending;
                call = handler;
            }
            if (call)
                call();
        }
    }

    bool isCancelled() const {
        std::lock_guard lock(mutex);
        return cancelled;
    }

    WorkerQueue& queue;
    // Main-thread only, like every run-loop timer.
    std::unique_ptr<Timer> timer;
    mutable std::mutex mutex;
    std::function<void()> handler;
    bool cancelled = false;
    bool draining = false;
    int pending = 0;
};

TimerSource::TimerSource(WorkerQueue& queue) : m_shared(std::make_shared<Shared>(queue)) {}

TimerSource::TimerSource() : TimerSource(WorkerQueue::global()) {}

TimerSource::~TimerSource() {
    cancel();
}

void TimerSource::setTimer(double start, double interval, double leeway) {
    m_start = std::max(0.0, start);
    m_interval = interval;
    m_leeway = leeway;
}

void TimerSource::setEventHandler(std::function<void()> handler) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->handler = std::move(handler);
}

void TimerSource::resume() {
    if (m_resumed || isCancelled())
        return;
    m_resumed = true;
    std::weak_ptr<Shared> weak = m_shared;
    double interval = m_interval;
    // The first firing at `start`, which then hands over to the repeating timer. The
    // timers hold the shared state weakly and only count firings, so the source may go
    // away between firings.
    m_shared->timer = Timer::once(m_start, [weak, interval] {
        auto state = weak.lock();
        if (!state)
            return;
        state->enqueueFiring(state);
        if (state->isCancelled())
            return;
        state->timer = Timer::repeating(interval, [weak] {
            if (auto state = weak.lock())
                state->enqueueFiring(state);
        });
    });
}

void TimerSource::cancel() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    if (RunLoop::isMainThread()) {
        m_shared->timer.reset();
        return;
    }
    // Run-loop timers belong to the main thread; a cancel from the queue lets go of the
    // timer there. The cancelled flag already keeps its firings from counting.
    RunLoop::main().post([shared = m_shared] { shared->timer.reset(); });
}

bool TimerSource::isCancelled() const {
    return m_shared->isCancelled();
}
