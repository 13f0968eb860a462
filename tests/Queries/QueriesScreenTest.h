#pragma once

#include "Api/AppNavigation.h"
#include "Api/RQBalance.h"
#include "Api/Session.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Support/ScreenServerTest.h"

#include <chrono>
#include <memory>
#include <string>

// The query screens driven end to end against the stand-in server, on a navigation
// stack shown in the key window, with an application delegate that offers that stack
// as the app's navigation.
class QueriesScreenTest : public ScreenServerTest {
  protected:
    class TestNavigation : public UIApplicationDelegate, public AppNavigation {
      public:
        void loginOut() override { ++loginOuts; }
        void pushToHomePage() override {}
        std::shared_ptr<UINavigationController> navi() const override { return navigation; }
        std::shared_ptr<UINavigationController> navigation;
        int loginOuts = 0;
    };

    void SetUp() override {
        ScreenServerTest::SetUp();
        OVBaseViewController::initStyle();
        root = OVBaseViewController::create();
        navigation = OVNavigationController::createWithRootViewController(root);
        appNavigation = std::make_shared<TestNavigation>();
        appNavigation->navigation = navigation;
        UIApplication::sharedApplication()->setDelegate(appNavigation);
        Session::shared().setDelegate(appNavigation);
        driver.showRootViewController(navigation);
    }

    void TearDown() override {
        navigation.reset();
        root.reset();
        ScreenServerTest::TearDown();
    }

    // Logs another account in through the log-in request and waits for its answer.
    void logIn(const std::string& phoneNo, const std::string& password) {
        ASSERT_NO_FATAL_FAILURE(logInThroughRequest(phoneNo, password));
        HUDView::dismissAllHud();
        server->clearReceived();
    }

    static StandInFault fault(StandInFault::Kind kind, std::string body = {}) {
        return StandInFault{kind, std::move(body), std::chrono::milliseconds(0)};
    }
    static StandInFault delay(std::chrono::milliseconds hold) {
        return StandInFault{StandInFault::Kind::Delay, {}, hold};
    }

    template <class T> std::shared_ptr<T> push(const std::shared_ptr<T>& screen) {
        navigation->pushViewController(screen, false);
        driver.runPending();
        return screen;
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }

    static bool hasLoadingOverlay() {
        for (auto& overlay : HUDView::liveOverlays())
            if (overlay->spinner())
                return true;
        return false;
    }

    // Draws the whole screen at scale 2 into build/screenshots/<name>.png.
    void screenshot(const std::string& name) { ASSERT_TRUE(driver.saveScreenshot(screenshotPath(name), 2)); }

    std::shared_ptr<TestNavigation> appNavigation;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
