#pragma once

#include "Api/AppNavigation.h"
#include "Api/RQBalance.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIScreen.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The query screens driven end to end: a test home, the stand-in server on a loopback
// port with the app's base address pointing at it, a navigation stack shown in the key
// window, and an application delegate that offers that stack as the app's navigation.
class QueriesScreenTest : public ::testing::Test {
  protected:
    class TestNavigation : public UIApplicationDelegate, public AppNavigation {
      public:
        void loginOut() override { ++loginOuts; }
        void pushToHomePage() override {}
        std::shared_ptr<UINavigationController> navi() const override { return navigation; }
        std::shared_ptr<UINavigationController> navigation;
        int loginOuts = 0;
    };

    explicit QueriesScreenTest(bool fixedMetrics = false) : driver(UITestDriver::Options{fixedMetrics}) {}

    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        RQBalance::resetSharedInstance();
        OVBaseViewController::initStyle();
        root = OVBaseViewController::create();
        navigation = OVNavigationController::createWithRootViewController(root);
        appNavigation = std::make_shared<TestNavigation>();
        appNavigation->navigation = navigation;
        UIApplication::sharedApplication()->setDelegate(appNavigation);
        driver.showRootViewController(navigation);
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        RQBalance::resetSharedInstance();
        navigation.reset();
        root.reset();
        server.reset();
        home.reset();
    }

    // Runs the loop (real time, the clock stands still) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        return RunLoop::main().runUntil(condition, timeout);
    }

    // Logs in through the log-in request and waits for its answer.
    void logIn(const std::string& phoneNo, const std::string& password) {
        auto login = std::make_shared<RQLogin>();
        login->phoneNo = Value(phoneNo);
        login->password = Value(password);
        bool done = false;
        login->startPostWithBlock([&](const auto&, const auto&, const auto&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(login->isRequestSuccess) << login->msg.value_or("");
        HUDView::dismissAllHud();
    }
    void logInDemo() {
        auto demo = server->demoAccount();
        logIn(demo.phoneNo, demo.password);
    }

    static StandInFault fault(StandInFault::Kind kind, std::string body = {},
                              std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        StandInFault result;
        result.kind = kind;
        result.body = std::move(body);
        result.delay = delay;
        return result;
    }

    template <class T> std::shared_ptr<T> push(const std::shared_ptr<T>& screen) {
        navigation->pushViewController(screen, false);
        driver.runPending();
        return screen;
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }

    // The message overlays' texts that show now.
    std::vector<std::string> hudTexts() const {
        std::vector<std::string> texts;
        for (auto& overlay : HUDView::liveOverlays())
            texts.push_back(UITestDriver::textOf(*overlay->textLbl()));
        return texts;
    }
    bool hasLoadingOverlay() const {
        for (auto& overlay : HUDView::liveOverlays())
            if (overlay->spinner())
                return true;
        return false;
    }

    // Draws the whole screen into build/screenshots/<name>.png.
    void screenshot(const std::string& name) {
        // The build folder: the test programs live in its tests/ folder.
        auto folder =
            std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(driver.saveScreenshot(folder / (name + ".png"), 2));
    }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
    std::shared_ptr<TestNavigation> appNavigation;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
