#pragma once

#include "Account/LoginVC.h"
#include "Api/RQBalance.h"
#include "Api/Session.h"
#include "Platform/UI/UINavigationController.h"
#include "Queries/HomePageVC.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Support/RecordingAppDelegate.h"
#include "tests/Support/ScreenServerTest.h"

#include <memory>
#include <string>

// The account area's screens driven end to end against the stand-in server, with an
// application delegate that, like the app's own, has the log-in screen at the root of
// its navigation stack, pushes the home screen after a log-in and goes back to the
// log-in screen (stored user removed) on a log-out.
class AccountScreenTest : public ScreenServerTest {
  protected:
    void SetUp() override {
        ScreenServerTest::SetUp();
        OVBaseViewController::initStyle();
        appDelegate = std::make_shared<RecordingAppDelegate>();
        appDelegate->navigation =
            OVNavigationController::createWithRootViewController(OVBaseViewController::make<LoginVC>());
        appDelegate->homePage = [] { return OVBaseViewController::make<HomePageVC>(); };
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        Session::shared().setDelegate(appDelegate);
        appDelegate->shownWindow = driver.showRootViewController(appDelegate->navigation);
    }


    // Runs the loop until the condition holds; fails the test, showing the screen, when
    // `timeout` real seconds pass first.
    bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        bool held = ScreenServerTest::waitFor(condition, timeout);
        EXPECT_TRUE(held) << "timed out; screen:\n" << driver.describe();
        return held;
    }

    // Logs the demo account in through the log-in request, with the registration id
    // the push client stored, and shows the home screen.
    void logIn() {
        auto demo = server->demoAccount();
        ASSERT_NO_FATAL_FAILURE(logInThroughRequest(demo.phoneNo, demo.password));
        appDelegate->pushToHomePage();
        settle();
    }

    // Lets pushes, pops and overlays finish their animations.
    void settle() { driver.advance(1); }

    template <class T> std::shared_ptr<T> topScreen() const {
        return std::dynamic_pointer_cast<T>(driver.topScreen());
    }

    // Pushes a screen on the app's navigation stack and lets it appear.
    template <class T> std::shared_ptr<T> open() {
        auto screen = OVBaseViewController::make<T>();
        appDelegate->navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    // Saves a screenshot to build/screenshots/<name>.png.
    void screenshot(const std::string& name) { EXPECT_TRUE(driver.saveScreenshot(screenshotPath(name))); }

    std::shared_ptr<RecordingAppDelegate> appDelegate;
};
