/*
 * Exercises the shared notification center: an observer registers a callback under a name, with or
 * without a receiver, and post calls the matching ones before it returns. A registration ends when
 * its handle is destroyed, when its receiver dies or when it is removed by receiver. The tests
 * share one center, so each keeps its handles in locals and leaves no observer behind for the
 * next.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenter& center = NotificationCenter::defaultCenter();
};

struct Receiver {
    int told = 0;
};

TEST_F(NotificationCenterTest, DeliversByNameWithObjectAndUserInfo) {
    auto receiver = std::make_shared<Receiver>();
    auto sender = std::make_shared<int>(7);
    Notification seen;
    // The handle has to be kept, since dropping it would unregister the callback at once. Declared
    // after what the callback captures, it is also destroyed before it.
    auto named = center.addObserver(receiver, "CustomMessageReceived", [&](const Notification& n) {
        ++receiver->told;
        seen = n;
    });
    int everything = 0;
    // With no receiver given there is nothing to expire, so only the handle ends this
    // registration.
    auto all = center.addObserver({}, "", [&](const Notification&) { ++everything; });

    Value info = Value::object();
    info.set("content", "新消息");
    center.post("CustomMessageReceived", sender, info);
    center.post("other", nullptr);
    EXPECT_EQ(receiver->told, 1);
    EXPECT_EQ(everything, 2) << "an empty name observes every notification";
    EXPECT_EQ(seen.name, "CustomMessageReceived");
    EXPECT_EQ(seen.object, sender);
    EXPECT_EQ(seen.userInfo.get("content").str(), "新消息");
}

TEST_F(NotificationCenterTest, TheReceiverIsHeldWeaklyAndSkippedOnceGone) {
    auto receiver = std::make_shared<Receiver>();
    std::weak_ptr<Receiver> watch = receiver;
    int calls = 0;
    // The callback must not capture the receiver by value, or it would keep the receiver alive
    // itself.
    auto registration = center.addObserver(receiver, "n", [&](const Notification&) { ++calls; });
    center.post("n");
    EXPECT_EQ(calls, 1);
    receiver.reset();
    EXPECT_TRUE(watch.expired()) << "registering does not keep the receiver alive";
    center.post("n");
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, RemovalByHandleOrByReceiver) {
    auto first = std::make_shared<Receiver>();
    auto second = std::make_shared<Receiver>();
    auto a = center.addObserver(first, "n", [&](const Notification&) { ++first->told; });
    auto b = center.addObserver(first, "m", [&](const Notification&) { ++first->told; });
    auto c = center.addObserver(second, "n", [&](const Notification&) { ++second->told; });

    c.reset();
    center.post("n");
    EXPECT_EQ(second->told, 0) << "destroying the handle removes the observer";
    EXPECT_EQ(first->told, 1);

    // Matching goes by address, so one call drops both "n" and "m".
    center.removeObserver(first.get());
    center.post("n");
    center.post("m");
    EXPECT_EQ(first->told, 1) << "every registration of the receiver is gone";
    a.reset(); // destroying a handle after its removal is harmless
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfOrAnotherWhileBeingTold) {
    std::unique_ptr<NotificationCenter::Registration> self, later;
    int selfCalls = 0, laterCalls = 0;
    // The first post runs this callback, which destroys its own registration and the one due after
    // it; the second post finds neither.
    self = center.addObserver({}, "n", [&](const Notification&) {
        ++selfCalls;
        self.reset();
        later.reset();
    });
    later = center.addObserver({}, "n", [&](const Notification&) { ++laterCalls; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0) << "an observer removed during a post is not told afterwards";
}

TEST_F(NotificationCenterTest, DeliveryIsSynchronousOnThePostingThread) {
    std::atomic<bool> done = false;
    std::thread::id toldOn, postedOn;
    auto registration =
        center.addObserver({}, "n", [&](const Notification&) { toldOn = std::this_thread::get_id(); });
    WorkerQueue::global().async([&] {
        postedOn = std::this_thread::get_id();
        center.post("n");
        // Posted after the delivery, so both thread ids are written before the main thread sees
        // done and compares them.
        RunLoop::main().post([&] { done = true; });
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10.0));
    EXPECT_EQ(toldOn, postedOn);
    EXPECT_NE(toldOn, std::this_thread::get_id());
}

} // namespace
