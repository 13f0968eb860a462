#include "Platform/UI/UIApplication.h"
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
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch v", "active"}));
    EXPECT_EQ(application->keyWindow(), delegate->window);
    EXPECT_EQ(application->windows().size(), 1u);
    EXPECT_TRUE(delegate->window->rootViewController()->isVisible());
    delegate->window->setHidden(true);
    EXPECT_TRUE(application->windows().empty());
    EXPECT_EQ(application->keyWindow(), nullptr);

    EXPECT_EQ(application->statusBarFrame(), CGRectMake(0, 0, 320, 20));
    application->setStatusBarHidden(true);
    EXPECT_EQ(application->statusBarFrame(), CGRectZero);
    application->setStatusBarStyle(UIStatusBarStyleLightContent, true);
    EXPECT_EQ(application->statusBarStyle(), UIStatusBarStyleLightContent);
    application->setApplicationIconBadgeNumber(3);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 3);
    EXPECT_FALSE(application->isNetworkActivityIndicatorVisible());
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
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "8.1"); // the shipped settings
    UIDevice::currentDevice()->setSystemVersion("7.1");
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "7.1");
}
