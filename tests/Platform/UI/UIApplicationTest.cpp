/*
 * Drives the shared application object through URL opening, launch, state changes, outside
 * deliveries and the main entry function, and checks what a delegate hears and in what order. The
 * delegates append callbacks as strings to a list, so one vector comparison covers both content
 * and order. Launch and state changes reach the delegate before the call returns, while URLs,
 * pushes and device tokens from outside wait for a later run loop turn, so their test pumps
 * pending work first. Application, screen and device come from shared accessors, so the tests
 * change state they do not own.
 */
#include "Platform/UI/UIApplication.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIDevice.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

class UIApplicationTest : public ::testing::Test {
  protected:
    UITestDriver driver;
};

TEST_F(UIApplicationTest, OpenedURLsAreRecordedAndCallsDialled) {
    auto application = UIApplication::sharedApplication();
    EXPECT_TRUE(application->openURL("telprompt://4000000000"));
    EXPECT_TRUE(application->openURL("http://example.com/"));
    EXPECT_TRUE(application->openURL("tel:10086"));
    // An empty URL is refused and leaves no entry, so four calls give three recorded URLs.
    EXPECT_FALSE(application->openURL(""));
    EXPECT_EQ(application->openedURLs(),
              (std::vector<std::string>{"telprompt://4000000000", "http://example.com/", "tel:10086"}));
    EXPECT_EQ(application->dialledNumbers(), (std::vector<std::string>{"4000000000", "10086"}));
}

TEST_F(UIApplicationTest, LaunchWindowsAndStatus) {
    struct Delegate : UIApplicationDelegate {
        std::vector<std::string> calls;
        bool didFinishLaunchingWithOptions(UIApplication&, const Value& options) override {
            calls.push_back("launch " + options.get("k").description());
            // The window is built and made key inside the launch callback, so the application has
            // to accept windows while launch is still in progress.
            window = UIWindow::create(UIScreen::mainScreen()->bounds());
            window->setRootViewController(UIViewController::create());
            window->makeKeyAndVisible();
            return true;
        }
        void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
        std::shared_ptr<UIWindow> window;
    };
    auto delegate = std::make_shared<Delegate>();
    Value options = Value::object();
    options.set("k", "v");
    auto application = UIApplication::sharedApplication();
    EXPECT_TRUE(application->launch(delegate, options));
    // Both callbacks have already run when launch returns, since no run loop turn lies in between,
    // and the options arrive unchanged.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch v", "active"}));
    EXPECT_EQ(application->keyWindow(), delegate->window);
    EXPECT_EQ(application->windows().size(), 1u);
    EXPECT_TRUE(delegate->window->rootViewController()->isVisible());
    // Hiding the sole window takes it off the application's list and clears the key window,
    // although the delegate still holds a strong reference to it.
    delegate->window->setHidden(true);
    EXPECT_TRUE(application->windows().empty());
    EXPECT_EQ(application->keyWindow(), nullptr);

    EXPECT_EQ(application->statusBarFrame(), CGRectMake(0, 0, 320, 20));
    application->setStatusBarHidden(true);
    // A hidden status bar reports the zero rectangle, not a 320-point strip of no height.
    EXPECT_EQ(application->statusBarFrame(), CGRectZero);
    application->setStatusBarStyle(UIStatusBarStyleLightContent, true);
    EXPECT_EQ(application->statusBarStyle(), UIStatusBarStyleLightContent);
    application->setApplicationIconBadgeNumber(3);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 3);
    EXPECT_FALSE(application->isNetworkActivityIndicatorVisible());
    // A running transfer lights the indicator without the application asking for it. The end must
    // balance the start, or the explicit setter checked below would prove nothing.
    NetworkActivity::transferStarted();
    EXPECT_TRUE(application->isNetworkActivityIndicatorVisible());
    NetworkActivity::transferEnded();
    EXPECT_FALSE(application->isNetworkActivityIndicatorVisible());
    application->setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(application->isNetworkActivityIndicatorVisible());
}

TEST_F(UIApplicationTest, ScreenAndDeviceComeFromTheSettingsUnlessSet) {
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2);
    // A new size shows in the bounds at once, with the origin kept at zero. The screen is shared,
    // so whatever reads its bounds afterwards sees this size too.
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "8.1"); // the shipped settings
    UIDevice::currentDevice()->setSystemVersion("7.1");
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "7.1");
}

namespace {

// Records every delegate callback it gets, by name.
struct RecordingDelegate : UIApplicationDelegate {
    std::vector<std::string> calls;
    // Held apart from the call list so that a test can compare the bytes with the application's
    // own token.
    Value::Bytes token;
    bool openURL(UIApplication&, const std::string& url, const std::string& source, const Value&) override {
        calls.push_back("open " + url + " from " + source);
        // One URL is turned down so that a test can see both answers travel back to whoever
        // delivered the URL.
        return url != "bad://";
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                          const Value::Bytes& bytes) override {
        calls.push_back("token");
        token = bytes;
    }
    // This is the plain callback; the variant that takes a fetch handler is left alone on purpose,
    // as one test depends on the fallback to this one.
    void didReceiveRemoteNotification(UIApplication&, const Value& info) override {
        calls.push_back("push " + info.get("content").description());
    }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("will resign active"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("did enter background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("will enter foreground"); }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("did become active"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("will terminate"); }
};

} // namespace

TEST_F(UIApplicationTest, TransitionsCallTheDelegateInThePlatformsOrder) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto application = UIApplication::sharedApplication();
    application->launch(delegate);
    // Launching reports "did become active" by itself; dropping it leaves just the callbacks of
    // the transitions below.
    delegate->calls.clear();
    application->enterForeground(); // already in front: nothing
    application->enterBackground();
    EXPECT_EQ(application->applicationState(), UIApplicationStateBackground);
    // Repeating the current state is silent, so four transition calls produce two callbacks for
    // each of the two real changes.
    application->enterBackground();
    application->enterForeground();
    EXPECT_EQ(application->applicationState(), UIApplicationStateActive);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will resign active", "did enter background",
                                                         "will enter foreground", "did become active"}));
}

TEST_F(UIApplicationTest, OutsideDeliveriesReachTheDelegateOnALaterTurn) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto application = UIApplication::sharedApplication();
    // Setting the delegate directly, without a launch, keeps the call list empty until the
    // deliveries arrive.
    application->setDelegate(delegate);

    std::vector<bool> answers;
    // Registration is visible at once through the flag checked below, whereas the token reaches
    // the delegate on a later turn.
    application->registerForRemoteNotifications();
    application->deliverOpenURL("korvane://safepay/?a=1", "wallet", Value(),
                                [&](bool ok) { answers.push_back(ok); });
    application->deliverOpenURL("bad://", "", Value(), [&](bool ok) { answers.push_back(ok); });
    Value info = Value::object();
    info.set("content", "hello");
    application->deliverRemoteNotification(info);
    // A delegate without the fetch variant gets the plain callback; the handler hears
    // that there was no new data, exactly once.
    std::vector<UIBackgroundFetchResult> results;
    application->deliverRemoteNotification(info, [&](UIBackgroundFetchResult r) { results.push_back(r); });
    // Nothing may reach the delegate inside the delivering call itself; a synchronous delivery
    // would fail here.
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(application->isRegisteredForRemoteNotifications());

    // Running the queued work delivers everything in the order it was requested: the token first,
    // then the two URLs, then the two pushes.
    driver.runPending();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"token", "open korvane://safepay/?a=1 from wallet",
                                                         "open bad:// from ", "push hello", "push hello"}));
    // Each completion receives what the delegate returned for its own URL, so the refused one
    // yields false.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(results, std::vector<UIBackgroundFetchResult>{UIBackgroundFetchResultNoData});
    EXPECT_EQ(delegate->token.size(), 32u);
    EXPECT_EQ(delegate->token, application->deviceToken()) << "one token per device";
}

TEST_F(UIApplicationTest, MainRunsTheLaunchedStepBetweenTheLaunchAndTheLoop) {
    // The desktop opens its window in that step; when it cannot, the app ends at once.
    for (bool windowOpens : {true, false}) {
        SCOPED_TRACE(windowOpens);
        auto delegate = std::make_shared<RecordingDelegate>();
        bool looped = false;
        // Posted before the loop starts, this block shows whether the loop ever turned, and its
        // stop call lets UIApplicationMain return instead of running on.
        RunLoop::main().post([&] {
            looped = true;
            RunLoop::main().stop();
        });
        // The step runs after the delegate has become active. Returning false skips the loop and
        // turns the exit status into 1, but the delegate still hears that the app will terminate,
        // so the call list is the same in both passes.
        int status = UIApplicationMain(0, nullptr, delegate, [&] {
            delegate->calls.push_back("window");
            return windowOpens;
        });
        EXPECT_EQ(status, windowOpens ? 0 : 1);
        EXPECT_EQ(looped, windowOpens);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"did become active", "window", "will terminate"}));
        // When the loop was skipped, the posted block is still queued and refers to this pass's
        // local flag. Draining it here runs it while the flag is alive and leaves nothing over for
        // the next pass.
        driver.runPending();
    }
}
