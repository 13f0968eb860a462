/*
 * Tests the main run loop along with its timers, descriptor sources and hand-over from worker
 * threads. Everything a test waits for arrives as a callback run by the loop, so the tests pump it
 * with runUntil until a condition holds or a limit passes. Timer tests switch to a manual clock
 * and move it with advance, which makes firing times exact and needs no sleeping.
 */
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

class RunLoopTest : public ::testing::Test {
  protected:
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, PostedTasksRunInOrderEvenWhenATaskRunsTheLoopAgain) {
    std::string order;
    loop.post([&] {
        order += "a";
        // The inner run takes "b" and "c" from the same queue, which makes the length 3; only then
        // does this task go on and append "d".
        loop.runUntil([&] { return order.size() >= 3; }, 1.0);
        order += "d";
    });
    loop.post([&] { order += "b"; });
    loop.post([&] { order += "c"; });
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 4; }, 1.0));
    EXPECT_EQ(order, "abcd");
}

TEST_F(RunLoopTest, RepeatingTimerOnManualClockFiresOncePerInterval) {
    loop.useManualClock();
    int repeats = 0, once = 0;
    auto repeating = Timer::repeating(1.0, [&] { ++repeats; });
    auto oneShot = Timer::once(0.25, [&] { ++once; });
    // The repeating timer fires at 1, 2 and 3 seconds and the other once at 0.25.
    loop.advance(3.5);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(once, 1);
    repeating->invalidate();
    loop.advance(10);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(repeating->isValid());
}

TEST_F(RunLoopTest, TimersFireInTimeOrderAndStopWhenTheirHandleIsDestroyed) {
    loop.useManualClock();
    std::string order;
    auto late = Timer::once(0.3, [&] { order += "3"; });
    auto early = Timer::once(0.1, [&] { order += "1"; });
    loop.postDelayed(0.2, [&] { order += "2"; });
    auto dropped = Timer::once(0.15, [&] { order += "x"; });
    // Had it stayed alive, its "x" would fall at 0.15, between "1" and "2".
    dropped.reset();
    // Stops just short of 0.3, so the last timer has to wait for the next step.
    loop.advance(0.29);
    EXPECT_EQ(order, "12");
    loop.advance(0.01);
    EXPECT_EQ(order, "123");
}

TEST_F(RunLoopTest, TimerMayDestroyItsOwnHandleWhileFiring) {
    loop.useManualClock();
    int fired = 0;
    std::unique_ptr<Timer> timer;
    // The count comes before the reset because the reset destroys the timer whose callback is
    // running. Five intervals pass, but only the first one fires.
    timer = Timer::repeating(1.0, [&] {
        ++fired;
        timer.reset();
    });
    loop.advance(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, RunUntilReportsTimeOut) {
    loop.useManualClock();
    bool never = false;
    // Nothing here calls advance, yet the limit still ends the wait.
    EXPECT_FALSE(loop.runUntil([&] { return never; }, 0.05));
}

TEST_F(RunLoopTest, RealClockTimerFires) {
    bool fired = false;
    auto timer = Timer::once(0.01, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5.0));
}

TEST_F(RunLoopTest, WorkerResultComesBackOnTheMainThread) {
    std::atomic<bool> ranOnWorker{false};
    bool resultOnMain = false;
    int result = 0;
    // The first function runs on a worker, and its return value is passed to the second on the
    // main thread. Hence only the flag written by the worker is atomic.
    WorkerQueue::global().asyncThen(
        [&] {
            ranOnWorker = !RunLoop::isMainThread();
            return 42;
        },
        [&](int value) {
            resultOnMain = RunLoop::isMainThread();
            result = value;
        });
    ASSERT_TRUE(loop.runUntil([&] { return result != 0; }, 5.0));
    EXPECT_TRUE(ranOnWorker);
    EXPECT_TRUE(resultOnMain);
    EXPECT_EQ(result, 42);
}

TEST_F(RunLoopTest, PerformAndWaitGivesUpWhenTheLoopShutsDown) {
    // Stays -1 while waiting, then becomes 1 if the task ran or 0 if it was given up.
    int answer = -1;
    // The worker reports through a posted task, the way real work hands results back.
    auto ask = [&](std::function<void()> task) {
        // The task is captured by value because ask returns before the worker gets to it.
        WorkerQueue::global().async([&, task] {
            bool ran = loop.performAndWait(task);
            loop.post([&, ran] { answer = ran ? 1 : 0; });
        });
    };
    bool ran = false;
    ask([&] { ran = RunLoop::isMainThread(); });
    ASSERT_TRUE(loop.runUntil([&] { return answer != -1; }, 5.0));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(ran);

    // After this performAndWait returns false without running its task, while post and runUntil
    // still work, which is how the answer gets back.
    loop.shutdown();
    answer = -1;
    ask([] { ADD_FAILURE() << "ran after shutdown"; });
    ASSERT_TRUE(loop.runUntil([&] { return answer != -1; }, 5.0));
    EXPECT_EQ(answer, 0);
}

TEST_F(RunLoopTest, FdSourceReportsReadableDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    auto source = FdSource::watch(fds[0], FdSource::Read, [&](int fd, unsigned events) {
        char buffer[16];
        if (events & FdSource::Read) {
            auto n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<size_t>(n));
        }
    });
    ASSERT_EQ(write(fds[1], "hi", 2), 2);
    EXPECT_TRUE(loop.runUntil([&] { return got == "hi"; }, 5.0));
    // The source goes before the descriptors are closed, so the loop does not watch a closed or
    // reused number.
    source.reset();
    close(fds[0]);
    close(fds[1]);
}

TEST_F(RunLoopTest, ASourceIsServedBetweenTasksThatKeepPostingThemselves) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    bool heard = false;
    // Does not read the byte, so the descriptor stays readable until the loop gets round to it.
    auto source = FdSource::watch(fds[0], FdSource::Read, [&](int, unsigned) { heard = true; });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // A task that posts itself before each turn ends: the queue is never empty.
    std::function<void()> again = [&] { loop.post(again); };
    loop.post(again);
    // A loop that looked at descriptors only once its queue was empty would time out here.
    EXPECT_TRUE(loop.runUntil([&] { return heard; }, 5.0));
    source.reset();
    close(fds[0]);
    close(fds[1]);
}

} // namespace
