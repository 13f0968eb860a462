#pragma once

#include "Api/RequestOverlays.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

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

    // How many requests reached the path so far.
    size_t receivedCount(const std::string& path) const { return server->received(path).size(); }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
};
