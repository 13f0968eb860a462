#include "tests/Support/QuietWait.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

double realNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the loop until the queue is idle; a helper thread waits on the queue's own
// signal and wakes the loop when it comes, so nothing polls.
bool runUntilQueueIdle(double timeout) {
    auto& queue = WorkerQueue::global();
    if (queue.isIdle())
        return true;
    std::atomic<bool> idle = false;
    std::thread waiter([&] {
        idle = queue.waitUntilIdle(timeout);
        RunLoop::main().post([] {});
    });
    RunLoop::main().runUntil([&] { return idle.load(); }, timeout);
    waiter.join();
    return idle;
}

} // namespace

bool runUntilQuiet(double timeout) {
    auto& loop = RunLoop::main();
    const double deadline = realNow() + timeout;
    for (;;) {
        double remaining = deadline - realNow();
        if (remaining <= 0 || !runUntilQueueIdle(remaining))
            return false;
        // Tasks run in order, so once the marker has run every task queued before it
        // has too. The marker alone ran and the queue is still idle: nothing is left
        // that could start more work.
        uint64_t before = loop.workCount();
        bool marked = false;
        loop.post([&marked] { marked = true; });
        if (!loop.runUntil([&] { return marked; }, deadline - realNow()))
            return false;
        if (loop.workCount() == before + 1 && WorkerQueue::global().isIdle())
            return true;
    }
}
