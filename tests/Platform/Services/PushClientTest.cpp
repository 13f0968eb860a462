#include "Platform/Services/PushClient.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Timer.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIApplication.h"
#include "tests/Support/StandInServerTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class PushClientTest : public StandInServerTest {
  protected:
    void SetUp() override {
        StandInServerTest::SetUp();
        // The observers are in place before a test body starts the client, so `heard` holds its
        // notifications from the first one on.
        for (const char* name : {PushClient::DidRegisterNotification, PushClient::DidLoginNotification,
                                 PushClient::DidReceiveMessageNotification})
            observers.push_back(NotificationCenter::defaultCenter().addObserver(
                {}, name, [this](const Notification& notification) { heard.push_back(notification); }));
    }
    void TearDown() override {
        // The callbacks write to `heard` through `this`, so their registrations are let go before
        // the base class takes down the rest.
        observers.clear();
        StandInServerTest::TearDown();
    }

    // Keeps the order of arrival and leaves out the register and login notifications, which share
    // `heard` and would upset the message counts.
    std::vector<Notification> messagesHeard() const {
        std::vector<Notification> result;
        for (const auto& notification : heard)
            if (notification.name == PushClient::DidReceiveMessageNotification)
                result.push_back(notification);
        return result;
    }

    // Waits for the fetch under way to end: its answer arrives through the URL
    // connection, which wakes the loop.
    bool waitForFetch() {
        // True means only that the fetch is over, not that it succeeded; the tests of failing
        // fetches rely on the same wait.
        return RunLoop::main().runUntil([] { return !PushClient::shared().isFetching(); }, 10);
    }

    std::vector<std::unique_ptr<NotificationCenter::Registration>> observers;
    std::vector<Notification> heard;
};

TEST_F(PushClientTest, TheRegistrationIdIsRandomKeptInItsOwnFileAndStableAcrossRuns) {
    auto& client = PushClient::shared();
    // The id is empty until `setupWithOption` reads or creates one.
    EXPECT_EQ(client.registrationID(), "");
    client.setupWithOption(Value::object());
    std::string first = client.registrationID();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Paths::preferencesDirectory() / PushClient::FileName));

    // A second run of the app under the same home finds the same id.
    PushClient::reset();
    PushClient::shared().setupWithOption(Value::object());
    EXPECT_EQ(PushClient::shared().registrationID(), first);

    // A damaged file gives a new id rather than a broken one.
    PushClient::reset();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // client starts. It is well-formed JSON; what has to be rejected is the form of the id inside.
    std::ofstream(Paths::preferencesDirectory() / PushClient::FileName) << "{\"registrationID\": \"../x\"}";
    PushClient::shared().setupWithOption(Value::object());
    std::string replaced = PushClient::shared().registrationID();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, "../x");

    // Another installation (another home) has another id.
    PushClient::reset();
    // The new home is built before the old one is destroyed, because the right side of the
    // assignment is evaluated first. The relay URL is then set again under it.
    home = std::make_unique<TestHome>();
    Settings::shared().set("pushRelayURL", Value(server->baseURL()));
    PushClient::shared().setupWithOption(Value::object());
    EXPECT_NE(PushClient::shared().registrationID(), replaced);
}

TEST_F(PushClientTest, RegisterAndLogInAreToldOnALaterTurnInThatOrder) {
    PushClient::shared().setupWithOption(Value::object());
    EXPECT_TRUE(heard.empty()) << "observers added right after the start must still hear them";
    // Waiting for two and then asserting exactly two also catches a surplus notification heard in
    // the same turns.
    RunLoop::main().runUntil([this] { return heard.size() >= 2; }, 5);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, PushClient::DidRegisterNotification);
    EXPECT_EQ(heard[1].name, PushClient::DidLoginNotification);

    // A second start changes nothing and tells nothing again.
    PushClient::shared().setupWithOption(Value::object());
    // Notifications are told on a later turn, so without this one a wrongly repeated pair would go
    // unnoticed.
    RunLoop::main().runOnce(0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PushClientTest, MessagesQueuedAtTheRelayArePostedInOrderWithTheirPayload) {
    auto& client = PushClient::shared();
    // The return value says whether a fetch was started: false before the start, and false again
    // below while another is under way.
    EXPECT_FALSE(client.fetchNow()) << "nothing is fetched before the start";
    client.setupWithOption(Value::object());
    std::string regId = client.registrationID();
    // `vktType` is a string in one message and a number in the next, and `extras` must arrive
    // nested as sent. The third message is queued under another id, so only two may come back.
    server->sendPush(regId, {{"content", "第一条"}, {"extras", {{"vktType", "1"}}}});
    server->sendPush(regId, {{"content", "第二条"}, {"extras", {{"vktType", 2}, {"orderStatus", 4}}}});
    server->sendPush("someone-else", {{"content", "不是你的"}});

    ASSERT_TRUE(client.fetchNow());
    EXPECT_FALSE(client.fetchNow()) << "one fetch at a time";
    ASSERT_TRUE(waitForFetch());
    auto messages = messagesHeard();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].userInfo.get("content").str(), "第一条");
    EXPECT_EQ(messages[0].userInfo.get("extras").get("vktType").str(), "1");
    EXPECT_EQ(messages[1].userInfo.get("content").str(), "第二条");
    EXPECT_EQ(messages[1].userInfo.get("extras").get("orderStatus").intValue(), 4);
    auto sent = server->lastReceived("/push/messages");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("regId"), regId);

    // The relay hands a message out once.
    ASSERT_TRUE(client.fetchNow());
    ASSERT_TRUE(waitForFetch());
    EXPECT_EQ(messagesHeard().size(), 2u);
}

TEST_F(PushClientTest, TheTimerFetchesEveryIntervalOfTheSettings) {
    // Both the interval and the manual clock are set before the client starts, so its timer is
    // created with 7 and runs on the clock the test moves.
    Settings::shared().set("pushFetchInterval", Value(7));
    RunLoop::main().useManualClock();
    auto& client = PushClient::shared();
    client.setupWithOption(Value::object());
    server->sendPush(client.registrationID(), {{"content", "到点了"}});
    // The relay holds each answer until the fetch has been seen under way.
    const StandInFault hold{StandInFault::Kind::Delay, "", std::chrono::minutes(1)};
    server->failNext("/push/messages", hold);
    // 6.9 is just short of the interval, and the 0.1 added below brings the clock to 7, where the
    // timer fires.
    RunLoop::main().advance(6.9);
    EXPECT_FALSE(client.isFetching());
    // Taken as a baseline, so the checks ask for one and two more requests whatever had arrived
    // before.
    size_t fetches = receivedCount("/push/messages");
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(client.isFetching());
    // The held answer is released only after the server has counted the request, so `isFetching`
    // could not turn false before it was checked.
    ASSERT_TRUE(waitFor([&] { return receivedCount("/push/messages") == fetches + 1; }));
    server->releaseHeld();
    ASSERT_TRUE(waitForFetch());
    ASSERT_EQ(messagesHeard().size(), 1u);
    EXPECT_EQ(messagesHeard()[0].userInfo.get("content").str(), "到点了");
    // The first fault was spent on the first fetch, so the next one needs its own.
    server->failNext("/push/messages", hold);
    RunLoop::main().advance(7);
    EXPECT_TRUE(client.isFetching()) << "the timer repeats";
    ASSERT_TRUE(waitFor([&] { return receivedCount("/push/messages") == fetches + 2; }));
    server->releaseHeld();
    ASSERT_TRUE(waitForFetch());
}

TEST_F(PushClientTest, AFailedFetchPostsNothingAndTheNextOneWorks) {
    auto& client = PushClient::shared();
    client.setupWithOption(Value::object());
    client.setLogOFF();
    server->sendPush(client.registrationID(), {{"content", "稍后送达"}});

    // An answer that is not the relay's list, then a relay that cannot be reached.
    StandInFault notJson;
    notJson.kind = StandInFault::Kind::NotJson;
    server->failNext("/push/messages", notJson);
    // The message was queued before this fetch, and the unusable answer must not use it up: the
    // last fetch of the test still expects it.
    ASSERT_TRUE(client.fetchNow());
    ASSERT_TRUE(waitForFetch());
    EXPECT_TRUE(messagesHeard().empty());

    // The address is changed without a new start, so the client has to read the setting for each
    // fetch. That `fetchNow` accepts again also shows that the failed fetch has ended.
    Settings::shared().set("pushRelayURL", Value("http://127.0.0.1:1"));
    ASSERT_TRUE(client.fetchNow());
    ASSERT_TRUE(waitForFetch());
    EXPECT_TRUE(messagesHeard().empty());

    Settings::shared().set("pushRelayURL", Value(server->baseURL()));
    ASSERT_TRUE(client.fetchNow());
    ASSERT_TRUE(waitForFetch());
    ASSERT_EQ(messagesHeard().size(), 1u);
    EXPECT_EQ(messagesHeard()[0].userInfo.get("content").str(), "稍后送达");
}

TEST_F(PushClientTest, ResetStopsAFetchUnderWay) {
    auto& client = PushClient::shared();
    client.setupWithOption(Value::object());
    server->sendPush(client.registrationID(), {{"content", "不会到"}});
    ASSERT_TRUE(client.fetchNow());
    PushClient::reset();
    // The server answers the fetch, but the reset took its transfer away: nothing is
    // left to read the answer, and nothing queued before the reset says anything.
    server->waitForReceived("/push/messages", 1, std::chrono::seconds(2));
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
    // Runs what is due without moving time on, so a post still queued from before the reset would
    // show up in `heard`.
    RunLoop::main().advance(0);
    EXPECT_TRUE(messagesHeard().empty());
}

// None of this needs `setupWithOption`: the values are kept by a client that was never started.
TEST_F(PushClientTest, BadgeKindsTokenAndRemoteNotificationsAreKept) {
    auto& client = PushClient::shared();
    client.registerForRemoteNotificationTypes(PushClient::TypeBadge | PushClient::TypeSound |
                                              PushClient::TypeAlert);
    // The kinds are bit flags; the three joined together give 7.
    EXPECT_EQ(client.registeredTypes(), 7);
    EXPECT_TRUE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());
    client.setBadge(3);
    EXPECT_EQ(client.badge(), 3);
    client.resetBadge();
    EXPECT_EQ(client.badge(), 0);
    client.registerDeviceToken({0x01, 0xab});
    EXPECT_EQ(client.deviceToken(), (Value::Bytes{0x01, 0xab}));
    client.handleRemoteNotification(Value::object());
    EXPECT_EQ(client.remoteNotificationCount(), 1);
    EXPECT_TRUE(client.isLogEnabled());
    client.setLogOFF();
    EXPECT_FALSE(client.isLogEnabled());
}

} // namespace
