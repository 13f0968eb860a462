#pragma once

#include "Api/RQLogin.h"
#include "Api/RequestOverlays.h"
#include "Api/User.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"
#include "Util/HUDView.h"
#include "tests/Support/StandInServerTest.h"
#include "tests/Support/UITestDriver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Screens driven end to end against the stand-in server over real HTTP: a UI driver
// (manual clock, fresh application, the real fonts and metrics, so screenshots look like
// the app) on top of the stand-in server's test home and addresses. Overlays are the
// real ones on the key window, so a test reads what the user would read.
class ScreenServerTest : public StandInServerTest {
  protected:
    ScreenServerTest() : driver(UITestDriver::Options{false}) {}

    void TearDown() override {
        driver.runPending();
        StandInServerTest::TearDown();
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

    // Logs an account in through the log-in request, which stores the user with the
    // token the server gave, and waits for its answer.
    void logInThroughRequest(const std::string& phoneNo, const std::string& password) {
        auto login = std::make_shared<RQLogin>();
        login->phoneNo = Value(phoneNo);
        login->password = Value(password);
        bool done = false;
        login->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                      const std::shared_ptr<void>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(login->isRequestSuccess) << login->msg.value_or("");
        ASSERT_TRUE(User::isNeedAutoLogin());
    }

    // Logs the demo account in; the overlays the log-in raised and what the server
    // recorded so far are removed.
    void logInDemoUser() {
        ASSERT_NO_FATAL_FAILURE(
            logInThroughRequest(server->demoAccount().phoneNo, server->demoAccount().password));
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

    UITestDriver driver;
};
