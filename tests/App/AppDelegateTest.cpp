// Start-up and the application-wide operations of the delegate: the window and the
// root stack, the statistics client, push events, foreground returns and the way out
// of the logged-in state.
#include "App/AppDelegate.h"
#include "Account/AlipayHelper.h"
#include "Account/LoginVC.h"
#include "Account/WXPayHelper.h"
#include "Api/User.h"
#include "App/UMAnalyticsHelper.h"
#include "Platform/Core/Settings.h"
#include "Platform/Services/AlipayClient.h"
#include "Platform/Services/StatisticsClient.h"
#include "Platform/Services/WechatClient.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/HomePageVC.h"
#include "tests/App/AppLaunchTest.h"

#include <gtest/gtest.h>

// Starts the application before each test, so every body begins with a window and the log-in
// screen at the root of the stack.
class AppDelegateTest : public AppLaunchTest {
  protected:
    void SetUp() override {
        // An override does not run the base version by itself, and the launch builds on what the
        // base has set up.
        AppLaunchTest::SetUp();
        launch();
    }
};

TEST_F(AppDelegateTest, LaunchShowsTheLogInScreenAtTheRootAndStartsTheStatisticsClient) {
    auto application = UIApplication::sharedApplication();
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(application->keyWindow(), delegate->window());
    EXPECT_EQ(delegate->window()->frame(), UIScreen::mainScreen()->bounds());
    auto navi = delegate->navi();
    ASSERT_TRUE(navi);
    EXPECT_EQ(delegate->window()->rootViewController(), navi);
    // The cast views the delegate through the interface that the navigation controller knows, so
    // both sides of the comparison are pointers of the same kind.
    EXPECT_EQ(navi->delegate(), std::dynamic_pointer_cast<UINavigationControllerDelegate>(delegate));
    EXPECT_EQ(driver.navigationStackClassNames(), std::vector<std::string>{"LoginVC"});
    EXPECT_EQ(AppNavigation::current(), delegate);

    auto& statistics = StatisticsClient::shared();
    // Launching must start the client exactly once; a second start would show here.
    EXPECT_EQ(statistics.startCount(), 1);
    EXPECT_EQ(statistics.appKey(), Settings::shared().statisticsAppKey());
    // The line above would also hold if both keys were empty or cut short in the same way; the
    // length rules that out.
    EXPECT_EQ(statistics.appKey().size(), 24u);
    EXPECT_EQ(statistics.reportPolicy(), 1);
    EXPECT_EQ(statistics.channelId(), "");
    EXPECT_EQ(statistics.appVersion(), std::optional<std::string>("1.0.0"));
}

TEST_F(AppDelegateTest, BackgroundFetchNotificationCompletesOnceWithNewData) {
    // Collects every call of the completion handler, so a second completion would show up as an
    // extra element and not go unnoticed.
    std::vector<UIBackgroundFetchResult> results;
    Value userInfo = Value::object();
    userInfo.set("content", "余额已到账");
    UIApplication::sharedApplication()->deliverRemoteNotification(
        userInfo, [&](UIBackgroundFetchResult result) { results.push_back(result); });
    EXPECT_TRUE(results.empty()) << "delivered on a later run-loop turn";
    driver.runPending();
    EXPECT_EQ(results, std::vector<UIBackgroundFetchResult>{UIBackgroundFetchResultNewData});
}

// Both foreground callbacks clear the badge, the push client's and the icon's.
TEST_F(AppDelegateTest, ComingBackToTheForegroundClearsTheBadgeOnEachCallback) {
    auto application = UIApplication::sharedApplication();
    // Both badges are raised again before each check, because the previous callback left them at 0
    // and the next expectation would then hold without any work being done.
    auto raise = [&] {
        PushClient::shared().setBadge(5);
        application->setApplicationIconBadgeNumber(5);
    };
    raise();
    delegate->applicationWillEnterForeground(*application);
    EXPECT_EQ(PushClient::shared().badge(), 0);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
    raise();
    delegate->applicationDidBecomeActive(*application);
    EXPECT_EQ(PushClient::shared().badge(), 0);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);

    // The same check through the application's own change of state, after the two callbacks have
    // been called directly. The run loop is turned before the badges are read, so that work put
    // off to a later turn is included.
    application->enterBackground();
    raise();
    application->enterForeground();
    driver.runPending();
    EXPECT_EQ(PushClient::shared().badge(), 0);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, OpenedURLsGoToThePaymentClientsAndTheWeChatVerdictIsTheAnswer) {
    // Gathers the answer to each opened URL in order, to be compared together at the end.
    std::vector<bool> answers;
    auto deliver = [&](const std::string& url) {
        UIApplication::sharedApplication()->deliverOpenURL(url, "com.example.wallet", Value(),
                                                           [&](bool answer) { answers.push_back(answer); });
        driver.runPending();
    };
    // An Alipay result shows its memo; the WeChat client, asked next, does not know it.
    deliver(
        "korvane://safepay/?resultStatus=6001&memo=%E7%94%A8%E6%88%B7%E4%B8%AD%E9%80%94%E5%8F%96%E6%B6%88");
    auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "充值结果");
    // The memo in the URL is percent-encoded UTF-8 and has to be decoded before it is shown.
    EXPECT_EQ(alert->message(), "用户中途取消");
    // Closed before the next URL, so that topAlert() cannot return this alert in place of the
    // WeChat one.
    driver.pressAlertButton("确定");
    // A WeChat return under the application id is the WeChat client's.
    deliver(Settings::shared().wechatAppId() + "://pay/?returnKey=&ret=-2");
    alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "支付失败！");
    driver.pressAlertButton("确定");
    // Neither client takes this one: the answer is false and no alert is left on screen.
    deliver("korvane://pay/");
    // The first answer is false although the Alipay result was shown, because the answer reports
    // the WeChat client's verdict alone.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(driver.shownAlerts().empty());
}

TEST_F(AppDelegateTest, LogOutFromThreeScreensDeepReturnsToTheLogInScreenInOneAnimatedStep) {
    auto navi = delegate->navi();
    // Together with the log-in screen already at the root, these three pushes make a stack of
    // four. They are not animated, so no transition is under way when the log-out begins.
    navi->pushViewController(OVBaseViewController::make<HomePageVC>(), false);
    navi->pushViewController(OVBaseViewController::make<OVBaseViewController>(), false);
    navi->pushViewController(OVBaseViewController::make<OVBaseViewController>(), false);
    ASSERT_EQ(navi->viewControllers().size(), 4u);
    // Stores a user with a token, which makes an automatic log-in possible. Without it the last
    // expectation would hold whatever the log-out did.
    auto user = std::make_shared<User>();
    user->Id = Value("7");
    user->phoneNo = Value("13800000000");
    user->token = Value("stored-token");
    user->save();
    ASSERT_TRUE(User::isNeedAutoLogin());

    delegate->loginOut();
    // The stack is already down to one screen here, before the time of the transition has passed;
    // the screens are not removed one after another.
    EXPECT_EQ(driver.navigationStackClassNames(), std::vector<std::string>{"LoginVC"});
    EXPECT_EQ(User::currentUser(), nullptr);
    // Lets the animation run its full time before the visible screen is read.
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(navi->visibleViewController()->className(), "LoginVC");
    // The log-in screen shows again after a log-out, and it must not use the stored token to log
    // the user straight back in.
    EXPECT_EQ(receivedCount("user/loginByToken"), 0u) << "no automatic log-in on the way back";
}
