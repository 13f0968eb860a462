#pragma once

#include "Api/RQLogin.h"
#include "Api/RequestOverlays.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Screens driven end to end against the stand-in server over real HTTP: a UI driver
// (manual clock, fresh application), a test home and the stand-in server with the
// app's base address pointing at it. Overlays are the real ones on the key window, so
// a test reads what the user would read.
class ScreenServerTest : public ::testing::Test {
  protected:
    ScreenServerTest() : driver(UITestDriver::Options{false}) {}

    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        RequestOverlays::reset();
        UIApplication::reset();
        driver.runPending();
        server.reset();
        home.reset();
    }

    // Runs the loop (network answers and posted work; the manual clock stays still)
    // until the condition holds or ten real seconds pass.
    static bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        return RunLoop::main().runUntil(condition, timeout);
    }

    // The texts of the overlays up now, oldest first.
    static std::vector<std::string> overlayTexts() {
        std::vector<std::string> texts;
        for (const auto& hud : HUDView::liveOverlays())
            if (hud->textLbl())
                texts.push_back(hud->textLbl()->text());
        return texts;
    }

    static std::string lastOverlayText() {
        auto texts = overlayTexts();
        return texts.empty() ? std::string() : texts.back();
    }

    // Logs the demo account in through the log-in request, which stores the user with
    // the token the server gave; the overlays it raised are removed.
    void logInDemoUser() {
        auto login = std::make_shared<RQLogin>();
        login->phoneNo = Value(server->demoAccount().phoneNo);
        login->password = Value(server->demoAccount().password);
        bool done = false;
        login->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                      const std::shared_ptr<void>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(User::isNeedAutoLogin());
        HUDView::dismissAllHud();
        server->clearReceived();
    }

    // Replaces the text of the field with that outlet, typing it key by key.
    void type(const std::string& outlet, const std::string& text) {
        auto field = driver.outlet<UITextField>(outlet);
        ASSERT_TRUE(field) << "no field " << outlet;
        driver.clearText(field);
        driver.typeText(field, text);
    }

    // Screenshots go to the build folder, where a person looks at them.
    static std::filesystem::path screenshotPath(const std::string& name) {
        auto directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(directory);
        return directory / (name + ".png");
    }

    // How many requests reached the path so far.
    size_t receivedCount(const std::string& path) const { return server->received(path).size(); }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
};
