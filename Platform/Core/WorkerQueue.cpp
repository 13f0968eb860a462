#include "Platform/Core/WorkerQueue.h"

#include <algorithm>
#include <chrono>

WorkerQueue& WorkerQueue::global() {
    // Make sure the main loop outlives the pool: its destructor must release workers
    // that wait in performAndWait before the pool joins them.
    RunLoop::main();
    static WorkerQueue queue(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u));
    return queue;
}

WorkerQueue::WorkerQueue(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { workerLoop(); });
}

WorkerQueue::~WorkerQueue() {
    RunLoop::main().shutdown();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void WorkerQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    m_changed.notify_one();
}

void WorkerQueue::workerLoop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                return; // stopping, and nothing left to do
            work = std::move(m_work.front());
            m_work.pop_front();
            ++m_running;
        }
        work();
        // The work's captures go before the queue can count as idle.
        work = nullptr;
        std::lock_guard lock(m_mutex);
        if (--m_running == 0 && m_work.empty())
            m_idle.notify_all();
    }
}

bool WorkerQueue::isIdle() {
    std::lock_guard lock(m_mutex);
    return m_running == 0 && m_work.empty();
}

bool WorkerQueue::waitUntilIdle(double timeout) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::duration<double>(timeout),
                           [this] { return m_running == 0 && m_work.empty(); });
}
