#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// WorkerQueue is the pool behind the "global queues": work submitted here runs on
// one of a few background threads, in no promised order. Results go back to the main
// thread through the main run loop (asyncThen, or RunLoop::post from the work).
// Nothing that touches screens or connections may run here.
class WorkerQueue {
  public:
    static WorkerQueue& global();

    explicit WorkerQueue(unsigned threads);
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void async(std::function<void()> work);

    // Whether nothing is queued and nothing runs. waitUntilIdle waits for that up to
    // `timeout` seconds and answers whether it came; it must not be called from the
    // queue's own threads.
    bool isIdle();
    bool waitUntilIdle(double timeout);

    // Runs `work` in the background, then `then` with its result on the main thread.
    template <typename Work, typename Then> void asyncThen(Work work, Then then);

  private:
    void workerLoop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_idle;
    unsigned m_running = 0;
    std::deque<std::function<void()>> m_work;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

#include "Platform/Core/RunLoop.h"

template <typename Work, typename Then> void WorkerQueue::asyncThen(Work work, Then then) {
    async([work = std::move(work), then = std::move(then)]() mutable {
        auto result = work();
        RunLoop::main().post(
            [then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); });
    });
}
