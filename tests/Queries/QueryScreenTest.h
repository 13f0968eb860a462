#pragma once

#include "Api/RQBase.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"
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

// The query screens driven end to end: a driver on a manual clock with the real fonts,
// a test home, the stand-in server on a loopback port as the app's server, the demo
// account logged in, and a navigation stack whose root is a plain screen the tests
// push the query screens on.
class QueryScreenTest : public ::testing::Test {
  protected:
    QueryScreenTest() : driver(UITestDriver::Options{false}) {}

    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        root = OVBaseViewController::make<OVBaseViewController>();
        root->setTitle("首页");
        navigation = OVNavigationController::createWithRootViewController(root);
        driver.showRootViewController(navigation);
        logIn();
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        navigation.reset();
        root.reset();
        server.reset();
        home.reset();
    }

    void logIn() {
        auto login = std::make_shared<RQLogin>();
        auto demo = server->demoAccount();
        login->phoneNo = demo.phoneNo;
        login->password = demo.password;
        bool done = false;
        login->startPostWithBlock([&done](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                          const std::shared_ptr<void>&) { done = true; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
        ASSERT_TRUE(login->isRequestSuccess);
        settle();
    }

    // Lets transitions, animations and transient messages end.
    void settle() { driver.advance(2); }

    bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 10); }

    template <class T> std::shared_ptr<T> top() {
        auto stack = driver.navigationStack();
        return stack.empty() ? nullptr : std::dynamic_pointer_cast<T>(stack.back());
    }

    template <class T> std::shared_ptr<T> push(std::function<void(T&)> configure = {}) {
        auto screen = OVBaseViewController::make<T>();
        if (configure)
            configure(*screen);
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    // Waits until `T` is the top screen and its push has ended.
    template <class T> std::shared_ptr<T> waitForTop() {
        waitFor([&] { return top<T>() != nullptr; });
        settle();
        return top<T>();
    }

    bool shows(const std::string& text) const { return driver.viewWithText(text) != nullptr; }

    // Draws the screen into the build folder's screenshots/<name>.png.
    void screenshot(const std::string& name) {
        auto build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
        auto folder = build / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(driver.saveScreenshot(folder / (name + ".png")));
    }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
