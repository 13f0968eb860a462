#pragma once

#include "tests/Queries/QueriesScreenTest.h"

#include <functional>
#include <memory>
#include <string>

// The insurance and valuation screens driven end to end: the query screens' fixture
// with the demo account logged in, and shorthands for pushing a configured screen,
// waiting for a screen to come on top and letting animations and messages end.
class QueryScreenTest : public QueriesScreenTest {
  protected:
    void SetUp() override {
        QueriesScreenTest::SetUp();
        root->setTitle("首页");
        logInDemoUser();
    }

    // Lets transitions, animations and transient messages end.
    void settle() { driver.advance(2); }

    template <class T> std::shared_ptr<T> topAs() { return std::dynamic_pointer_cast<T>(top()); }

    // Pushes a new T, configured first, animated, and lets the push end.
    template <class T> std::shared_ptr<T> pushNew(std::function<void(T&)> configure = {}) {
        auto screen = OVBaseViewController::make<T>();
        if (configure)
            configure(*screen);
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    // Waits until a T is the top screen and its push has ended.
    template <class T> std::shared_ptr<T> waitForTop() {
        waitFor([&] { return topAs<T>() != nullptr; });
        settle();
        return topAs<T>();
    }

    bool shows(const std::string& text) const { return driver.viewWithText(text) != nullptr; }
};
