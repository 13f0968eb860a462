#pragma once

#include "Account/LoginVC.h"
#include "Api/AppNavigation.h"
#include "Api/RQBalance.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/HomePageVC.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The account area's screens driven end to end: a UI driver (manual clock), a test
// home, the stand-in server on a loopback port with the app's server and push relay
// addresses pointing at it, and an application delegate that, like the app's own, has
// the log-in screen at the root of its navigation stack, pushes the home screen after
// a log-in and goes back to the log-in screen (stored user removed) on a log-out.
class AccountScreenTest : public ::testing::Test {
  protected:
    class TestAppDelegate : public UIApplicationDelegate, public AppNavigation {
      public:
        void pushToHomePage() override {
            navigation->pushViewController(OVBaseViewController::make<HomePageVC>(), false);
        }
        std::shared_ptr<UINavigationController> navi() const override { return navigation; }
        void loginOut() override {
            ++loginOuts;
            // The stored user goes first, so the log-in screen finds nobody on its way back.
            User::loginOut();
            navigation->popToRootViewControllerAnimated(true);
        }
        std::shared_ptr<UIWindow> window() const override { return shownWindow; }

        std::shared_ptr<UINavigationController> navigation;
        std::shared_ptr<UIWindow> shownWindow;
        int loginOuts = 0;
    };

    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        Settings::shared().set("pushRelayURL", Value(server->baseURL()));
        RQBalance::resetSharedInstance();
        OVBaseViewController::initStyle();
        appDelegate = std::make_shared<TestAppDelegate>();
        appDelegate->navigation =
            OVNavigationController::createWithRootViewController(OVBaseViewController::make<LoginVC>());
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        appDelegate->shownWindow = driver.showRootViewController(appDelegate->navigation);
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        RQBalance::resetSharedInstance();
        server.reset();
        home.reset();
    }

    // Runs the loop until the condition holds; the server answers from its own threads,
    // so a short real timer keeps the loop looking. Fails the test after `timeout` real
    // seconds.
    bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        auto wake = Timer::scheduled(0.005, true, std::function<void()>([] {}));
        bool held = RunLoop::main().runUntil(condition, timeout);
        EXPECT_TRUE(held) << "timed out; screen:\n" << driver.describe();
        return held;
    }

    // Logs the demo account in through the log-in request, with the registration id
    // the push client stored, and shows the home screen.
    void logIn() {
        auto login = std::make_shared<RQLogin>();
        auto demo = server->demoAccount();
        login->phoneNo = demo.phoneNo;
        login->password = demo.password;
        bool done = false;
        login->startPostWithBlock([&done](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                          const std::shared_ptr<void>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(login->isRequestSuccess) << login->msg.value_or("");
        appDelegate->pushToHomePage();
        settle();
    }

    // Lets pushes, pops and overlays finish their animations.
    void settle() { driver.advance(1); }

    template <class T> std::shared_ptr<T> topScreen() const {
        return std::dynamic_pointer_cast<T>(appDelegate->navigation->topViewController());
    }

    // Pushes a screen on the app's navigation stack and lets it appear.
    template <class T> std::shared_ptr<T> open() {
        auto screen = OVBaseViewController::make<T>();
        appDelegate->navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    // Saves a screenshot to build/screenshots/<name>.png.
    void screenshot(const std::string& name) {
        // The test programs live in build/tests.
        std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(driver.saveScreenshot(folder / (name + ".png")));
    }

    UITestDriver driver{UITestDriver::Options{false}};
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
    std::shared_ptr<TestAppDelegate> appDelegate;
};
