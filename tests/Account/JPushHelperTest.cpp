/*
 * Follows a push message from the push client through JPushHelper to an alert, and from the
 * alert's "查看" button to the screen it opens. Some tests have the server send the message and
 * fetch it, others hand a payload to the helper directly. Push is started before the log-in where
 * the server is to deliver, because the log-in request carries the registration id. The helper
 * keeps a queue: messages wait there while nobody is logged in or while an earlier alert is still
 * up.
 */
#include "Account/JPushHelper.h"

#include "Account/BalanceVC.h"
#include "Account/OrderReportKind.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIAlertView.h"
#include "Queries/SearchDeatilVC.h"
#include "tests/Account/AccountScreenTest.h"

namespace {

// Adds the push client's start to the account fixture, and short ways to reach the alert on show
// and to build a payload.
class JPushHelperTest : public AccountScreenTest {
  protected:

    // Starts push as the app does at launch and lets the client's registration arrive.
    void launchPush() {
        // The registration is reported through the run loop, so the id exists only after the
        // pending work has run. Tests that address a push by this id depend on it.
        JPushHelper::sharedInstance()->configue(Value::object());
        driver.runPending();
        ASSERT_FALSE(PushClient::shared().registrationID().empty());
    }

    // Null when no alert is up or when the top one is of another kind, so it also serves as the
    // check that nothing is shown.
    std::shared_ptr<UIAlertView> shownAlert() const {
        return std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    }

    // The parse result is dereferenced unchecked, so only valid JSON may be passed.
    static Value payload(const std::string& json) { return *Value::parse(json); }
};

TEST_F(JPushHelperTest, ThePayloadDecidesWhatViewOpens) {
    struct Case {
        const char* payload;
        const char* opens; // "balance", "report" or "nothing"
        int32_t kind;      // for a report
    };
    // Type 1 opens the balance. Type 2 opens a report only for status 4 or -1: 4 gives kind 1 with
    // a report id and kind 0 without one, while -1 gives kind 2 whatever the id. An empty id, the
    // text "null" and an absent one all count as no id. Numbers and their text forms are treated
    // alike, and extras that are not a dictionary open nothing.
    const Case cases[] = {
        {R"({"content":"充值成功","extras":{"vktType":"1"}})", "balance", 0},
        {R"({"content":"充值成功","extras":{"vktType":1}})", "balance", 0},
        {R"({"extras":{"vktType":"2","orderStatus":"4","cjdId":"CJD1","orderNo":"M1"}})", "report", 1},
        {R"({"extras":{"vktType":"2","orderStatus":"4","cjdId":"","orderNo":"M1"}})", "report", 0},
        {R"({"extras":{"vktType":"2","orderStatus":"4","cjdId":"null","orderNo":"M1"}})", "report", 0},
        {R"({"extras":{"vktType":"2","orderStatus":"4","orderNo":"M1"}})", "report", 0},
        {R"({"extras":{"vktType":2,"orderStatus":4,"cjdId":5123,"orderNo":20150101}})", "report", 1},
        {R"({"extras":{"vktType":"2","orderStatus":"-1","cjdId":"CJD1","orderNo":"M1"}})", "report", 2},
        {R"({"extras":{"vktType":"2","orderStatus":-1,"cjdId":"","orderNo":"M1"}})", "report", 2},
        {R"({"extras":{"vktType":"2","orderStatus":"2","cjdId":"CJD1","orderNo":"M1"}})", "nothing", 0},
        {R"({"extras":{"vktType":"2","orderStatus":"0","orderNo":"M1"}})", "nothing", 0},
        {R"({"extras":{"vktType":"2","orderNo":"M1"}})", "nothing", 0},
        {R"({"extras":{"vktType":"3","orderStatus":"4","cjdId":"CJD1"}})", "nothing", 0},
        {R"({"content":"没有附加信息"})", "nothing", 0},
        {R"({"content":"附加信息不是字典","extras":"vktType=1"})", "nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Value message = payload(c.payload);
        // Works on the helper's static functions alone: the payload gives a record and a type, and
        // these two give the screen. No alert, queue or log-in takes part.
        auto record = JPushHelper::recordForPayload(message);
        auto screen = JPushHelper::screenForMessage(JPushHelper::typeForPayload(message), record);
        // Turns the screen's class into the word used in the table. A class nobody expected gets
        // its own word, so it cannot pass as "nothing".
        std::string opens = !screen                                             ? "nothing"
                            : std::dynamic_pointer_cast<BalanceVC>(screen)      ? "balance"
                            : std::dynamic_pointer_cast<SearchDeatilVC>(screen) ? "report"
                                                                                : "something else";
        EXPECT_EQ(opens, c.opens);
        if (auto report = std::dynamic_pointer_cast<SearchDeatilVC>(screen)) {
            EXPECT_EQ(report->detailType, c.kind);
            // The report holds the same record object, not one with equal contents.
            EXPECT_EQ(report->object, record);
            // An order number sent as a number must arrive in the record with the same text.
            EXPECT_EQ(record->orderNo.str(), message.get("extras").get("orderNo").str());
        }
    }
}

TEST_F(JPushHelperTest, TheRegistrationIdIsStoredAndSentAtTheNextLogIn) {
    auto& preferences = Preferences::standard();
    // The starting point: without it the later check could be met by an id left from before.
    EXPECT_TRUE(preferences.objectForKey(JPushHelper::RegistrationIdKey).isNull());
    // A registration that reports an empty id changes nothing.
    JPushHelper::sharedInstance()->addNotificationObserver();
    NotificationCenter::defaultCenter().post(PushClient::DidRegisterNotification);
    EXPECT_TRUE(preferences.objectForKey(JPushHelper::RegistrationIdKey).isNull());

    JPushHelper::sharedInstance()->configue(Value::object());
    EXPECT_EQ(PushClient::shared().registeredTypes(), 7);
    EXPECT_FALSE(PushClient::shared().isLogEnabled());
    // The id is stored when the client's registration notification arrives, which happens during
    // this run of pending work.
    driver.runPending();
    std::string regId = PushClient::shared().registrationID();
    EXPECT_EQ(preferences.stringForKey(JPushHelper::RegistrationIdKey), regId);

    // The log-in comes after the id is stored, since the request takes it from the preferences.
    logIn();
    EXPECT_EQ(server->lastReceived("user/login")->field("regId"), regId);
    // It survives a log-out.
    appDelegate->loginOut();
    settle();
    // Logging out removes the stored user but not this id, which belongs to the device's
    // registration and not to the account.
    EXPECT_EQ(preferences.stringForKey(JPushHelper::RegistrationIdKey), regId);
}

TEST_F(JPushHelperTest, AFinishedOrderIsFetchedShownAndViewOpensItsReport) {
    launchPush();
    logIn();
    const std::string orderNo = "M20150319110000567890";
    // Finishes the order on the server with a web report, which is what makes the server send the
    // message.
    ASSERT_TRUE(server->advanceOrder(orderNo, OrderOutcome::WebReport));
    // Asks for messages at once instead of waiting for the client's own next fetch; the answer
    // still comes later, hence the wait below.
    ASSERT_TRUE(PushClient::shared().fetchNow());
    ASSERT_TRUE(waitFor([this] { return shownAlert() != nullptr; }));
    auto alert = shownAlert();
    EXPECT_EQ(alert->title(), "");
    EXPECT_NE(alert->message().find("维修保养记录已出结果"), std::string::npos) << alert->message();
    // The order of the buttons is checked as well as their titles: "查看" is 0 and "取消" is 1.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "查看");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    settle();
    screenshot("push_alert");

    ASSERT_TRUE(driver.pressAlertButton("查看"));
    settle();
    auto report = topScreen<SearchDeatilVC>();
    ASSERT_TRUE(report) << driver.describe();
    EXPECT_EQ(report->detailType, OrderReportKind::Web);
    EXPECT_EQ(report->object->orderNo.str(), orderNo);
    // Status 4 together with a report id is the combination for which the table in the first test
    // expects a web report.
    EXPECT_EQ(report->object->status, 4);
    EXPECT_TRUE(OrderReportKind::hasReportId(report->object->cjdId));
}

TEST_F(JPushHelperTest, TheMessagesOfAnOrderAreReadInTheOrderOfItsLife) {
    launchPush();
    logIn();
    const std::string orderNo = "M20150319110000567890";
    // Starts a fetch and waits until it has ended. Unlike waiting for an alert, this also works
    // when the new messages only join the queue.
    auto fetched = [this] {
        return PushClient::shared().fetchNow() && waitFor([] { return !PushClient::shared().isFetching(); });
    };
    // The query moves on while its first message is still up, then finishes, and a top-up
    // follows: the later messages wait behind the one being read.
    ASSERT_TRUE(server->advanceOrder(orderNo));
    ASSERT_TRUE(fetched());
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(server->advanceOrder(orderNo));
    // Sent to the client's own id, as it concerns no order and so does not come from
    // advanceOrder().
    server->sendPush(PushClient::shared().registrationID(),
                     {{"content", "充值成功"}, {"extras", {{"vktType", "1"}}}});
    ASSERT_TRUE(fetched());
    std::vector<std::string> read;
    // Closing one alert brings up the next, so the loop reads the messages in the order they are
    // shown and ends when the queue is empty.
    while (auto alert = shownAlert()) {
        // Waiting messages must not pile up as alerts over the one being read.
        ASSERT_EQ(driver.shownAlerts().size(), 1u);
        read.push_back(alert->message());
        ASSERT_TRUE(driver.pressAlertButton("取消"));
        settle();
    }
    // Stops the test here if a message is missing, because the lines below index the list.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_NE(read[0].find("正在查询中"), std::string::npos) << read[0];
    EXPECT_NE(read[1].find("已出结果"), std::string::npos) << read[1];
    EXPECT_EQ(read[2], "充值成功");
}

TEST_F(JPushHelperTest, CancelOnlyClosesAndABalanceMessageOpensTheBalance) {
    launchPush();
    logIn();
    auto helper = JPushHelper::sharedInstance();
    // Handed to the helper directly, so no fetch is involved and the alert can be pressed right
    // away.
    helper->handleNotification(payload(R"({"content":"充值成功","extras":{"vktType":"1"}})"), false);
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    settle();
    // "取消" leaves the home screen on top and no further alert behind it.
    EXPECT_TRUE(topScreen<HomePageVC>());
    EXPECT_FALSE(shownAlert());

    helper->handleNotification(payload(R"({"content":"充值成功","extras":{"vktType":"1"}})"), false);
    ASSERT_TRUE(driver.pressAlertButton("查看"));
    settle();
    EXPECT_TRUE(topScreen<BalanceVC>());

    // No content: an alert without a message; no extras: "查看" opens nothing.
    helper->handleNotification(payload(R"({"extras":{}})"), false);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "");
    ASSERT_TRUE(driver.pressAlertButton("查看"));
    settle();
    EXPECT_TRUE(topScreen<BalanceVC>());
    // Log-in, home and balance: the message without extras added no fourth screen.
    EXPECT_EQ(appDelegate->navigation->viewControllers().size(), 3u);
}

TEST_F(JPushHelperTest, WithNobodyLoggedInMessagesWaitQuietlyAndTheQueueIsBounded) {
    launchPush();
    auto helper = JPushHelper::sharedInstance();
    server->sendPush(PushClient::shared().registrationID(),
                     {{"content", "充值成功"}, {"extras", {{"vktType", "1"}}}});
    ASSERT_TRUE(PushClient::shared().fetchNow());
    // The message has arrived but stays in the queue, because there is no logged-in user to show
    // it to.
    ASSERT_TRUE(waitFor([&] { return helper->messageQueue.size() == 1; }));
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(helper->infoSoureType, 0);

    // With the message already waiting this makes 61. The 11 oldest are dropped, that one and
    // numbers 0 to 9, so 50 remain, from 10 to 59.
    for (int i = 0; i < 60; ++i)
        helper->handleNotification(payload(R"({"content":"第)" + std::to_string(i) + R"(条"})"), false);
    ASSERT_EQ(helper->messageQueue.size(), JPushHelper::MessageQueueLimit);
    // New messages join at the back and old ones leave at the front.
    EXPECT_EQ(helper->messageQueue.back().get("content").str(), "第59条");
    EXPECT_EQ(helper->messageQueue.front().get("content").str(), "第10条");
    EXPECT_FALSE(shownAlert());

    // Empty user information is ignored.
    NotificationCenter::defaultCenter().post(PushClient::DidReceiveMessageNotification, {}, Value::object());
    // Checked against a full queue, where an added message would not change the size either; the
    // size must simply stay at the limit.
    EXPECT_EQ(helper->messageQueue.size(), JPushHelper::MessageQueueLimit);
}

TEST_F(JPushHelperTest, ViewDoesNothingAfterALogOut) {
    launchPush();
    logIn();
    JPushHelper::sharedInstance()->handleNotification(
        payload(R"({"content":"查询成功","extras":{"vktType":"2","orderStatus":"4","orderNo":"M1"}})"),
        false);
    ASSERT_TRUE(shownAlert());
    // Logs out while the alert is still up, so the button is pressed for a user who is no longer
    // there.
    appDelegate->loginOut();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("查看"));
    settle();
    // Only the log-in screen remains: the report was not pushed on top of it.
    EXPECT_EQ(appDelegate->navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(topScreen<LoginVC>());
}

TEST_F(JPushHelperTest, TheBadgeIsClearedAndSet) {
    auto helper = JPushHelper::sharedInstance();
    // One call has to reach two places, the push client's badge and the number on the app's icon;
    // the reset must bring both back to 0.
    helper->setBadge(5);
    EXPECT_EQ(PushClient::shared().badge(), 5);
    EXPECT_EQ(UIApplication::sharedApplication()->applicationIconBadgeNumber(), 5);
    helper->resetBadge();
    EXPECT_EQ(PushClient::shared().badge(), 0);
    EXPECT_EQ(UIApplication::sharedApplication()->applicationIconBadgeNumber(), 0);
}

} // namespace
