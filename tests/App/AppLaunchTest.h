/*
 * Launches the app delegate inside the test process and lets tests look at the screens it puts up.
 * launch() has to come first, because loginScreen() reads the navigation stack through the
 * delegate made there.
 */
#pragma once

#include "Account/JPushHelper.h"
#include "Account/LoginVC.h"
#include "App/AppDelegate.h"
#include "App/UMAnalyticsHelper.h"
#include "Platform/Services/PushClient.h"
#include "Platform/Services/StatisticsClient.h"
#include "Platform/UI/UINavigationController.h"
#include "tests/Support/ScreenServerTest.h"

#include <memory>
#include <string>

// The app launched against the stand-in server, the way the executable starts it.
class AppLaunchTest : public ScreenServerTest {
  protected:
    void TearDown() override {
        delegate.reset();
        ScreenServerTest::TearDown();
    }

    void launch() {
        delegate = std::make_shared<AppDelegate>();
        // A failed assertion leaves only launch(), so the calling test runs on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(UIApplication::sharedApplication()->launch(delegate));
        driver.runPending();
    }

    // Looks at the bottom of the stack, not the top; null if that is another class.
    std::shared_ptr<LoginVC> loginScreen() const {
        auto stack = delegate->navi()->viewControllers();
        return stack.empty() ? nullptr : std::dynamic_pointer_cast<LoginVC>(stack.front());
    }
    std::string topClassName() const {
        auto top = driver.topScreen();
        return top ? top->className() : std::string();
    }

    bool waitForTop(const std::string& className) {
        return waitFor([&] { return topClassName() == className; });
    }

    std::shared_ptr<AppDelegate> delegate;
};
