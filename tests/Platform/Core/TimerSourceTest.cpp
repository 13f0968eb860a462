#include "Platform/Core/TimerSource.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"
#include "tests/Support/QuietWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TimerSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { clock = &RunLoop::main().useManualClock(); }

    // The handler's calls, as the main thread sees them once they have been posted back.

    static bool waitForTicks(const std::shared_ptr<std::vector<int>>& seen, size_t count) {
        return RunLoop::main().runUntil([&] { return seen->size() >= count; }, 10);
    }

    ManualClock* clock = nullptr;
};

TEST_F(TimerSourceTest, FiresAtOnceThenEveryIntervalOnTheManualClockOneCallAtATime) {
    auto source = std::make_unique<TimerSource>();
    auto seen = std::make_shared<std::vector<int>>();
    auto running = std::make_shared<std::atomic<int>>(0);
    auto overlapped = std::make_shared<std::atomic<bool>>(false);
    auto offMain = std::make_shared<std::atomic<bool>>(true);
    auto counter = std::make_shared<int>(0); // touched by the handler only
    source->setTimer(0, 1, 0);
    source->setEventHandler([=] {
        if (running->fetch_add(1) != 0)
            *overlapped = true;
        if (RunLoop::isMainThread())
            *offMain = false;
        int tick = ++*counter;
        std::this_thread::yield();
        running->fetch_sub(1);
        RunLoop::main().post([seen, tick] { seen->push_back(tick); });
    });
    source->resume();
    EXPECT_TRUE(seen->empty());
    ASSERT_TRUE(waitForTicks(seen, 1)) << "the first firing comes at once";
    RunLoop::main().advance(0.5);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(seen->size(), 1u);

    // To 30.75: the firings due at 1 to 30, handled one after another (and not yet the
    // one due at 31).
    RunLoop::main().advance(30.25);
    ASSERT_TRUE(waitForTicks(seen, 31));
    std::vector<int> expected;
    for (int i = 1; i <= 31; ++i)
        expected.push_back(i);
    EXPECT_EQ(*seen, expected);
    EXPECT_FALSE(*overlapped);
    EXPECT_TRUE(*offMain);
    EXPECT_EQ(source->interval(), 1);
}

TEST_F(TimerSourceTest, NoHandlerStartsAfterCancelFromTheMainThreadOrTheHandler) {
    // Cancelled on the main thread before its firings are handled.
    auto calls = std::make_shared<std::atomic<int>>(0);
    {
        TimerSource source;
        source.setTimer(0, 1, 0);
        source.setEventHandler([calls] { ++*calls; });
        source.resume();
        source.cancel();
        EXPECT_TRUE(source.isCancelled());
        RunLoop::main().advance(5);
        ASSERT_TRUE(runUntilQuiet());
        EXPECT_EQ(*calls, 0);
        source.resume(); // a cancelled source stays cancelled
    }

    // Cancelled by its own handler at the third call: later firings start nothing.
    auto seen = std::make_shared<std::vector<int>>();
    auto source = std::make_unique<TimerSource>();
    TimerSource* raw = source.get();
    auto count = std::make_shared<int>(0);
    source->setTimer(2, 1, 0);
    source->setEventHandler([=] {
        int tick = ++*count;
        if (tick == 3)
            raw->cancel();
        RunLoop::main().post([seen, tick] { seen->push_back(tick); });
    });
    source->resume();
    RunLoop::main().advance(1.5);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_TRUE(seen->empty()) << "the first firing waits for the start";
    RunLoop::main().advance(10);
    ASSERT_TRUE(waitForTicks(seen, 3));
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(*seen, (std::vector<int>{1, 2, 3}));

    // Destroying the source stops it too.
    source.reset();
    RunLoop::main().advance(5);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(seen->size(), 3u);
}
