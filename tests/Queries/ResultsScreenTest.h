#pragma once

#include "Api/RQLogin.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "Util/OVBaseViewController.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The screens of the query results driven end to end: a fresh test home, the stand-in
// server on a loopback port with the app's base address pointing at it, the demo user
// logged in through the real request, and a navigation controller on the key window
// (real fonts, so that screenshots look as a person sees them).
class ResultsScreenTest : public ::testing::Test {
  protected:
    ResultsScreenTest() : driver(UITestDriver::Options{false}) {}

    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        root = OVBaseViewController::make<OVBaseViewController>();
        navigation = UINavigationController::createWithRootViewController(root);
        driver.showRootViewController(navigation);
        logIn();
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        navigation.reset();
        root.reset();
        server.reset();
    }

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
        HUDView::dismissAllHud();
    }

    // Runs the loop (real time) until the condition holds; a short repeating timer on
    // the manual clock is not needed, as network answers arrive through descriptors.
    static bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        return RunLoop::main().runUntil(condition, timeout);
    }

    // An order record as the history list hands it over.
    static std::shared_ptr<RQMaintenanceHistory> order(const std::string& orderNo, int status,
                                                       const Value& cjdId = Value()) {
        auto record = std::make_shared<RQMaintenanceHistory>();
        record->orderNo = orderNo;
        record->status = status;
        record->cjdId = cjdId;
        return record;
    }

    // Whether a message or loading overlay with the text shows.
    static bool hasMessage(const std::string& text) {
        for (const auto& overlay : HUDView::liveOverlays())
            if (overlay->textLbl() && overlay->textLbl()->text() == text)
                return true;
        return false;
    }

    // Saves a screenshot into the build folder's screenshots, where a person looks.
    void screenshot(const std::string& name) {
        auto directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(directory);
        EXPECT_TRUE(driver.saveScreenshot(directory / (name + ".png")));
    }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
