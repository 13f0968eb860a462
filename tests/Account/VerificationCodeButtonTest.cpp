// The SMS-code button's 120-second countdown on the manual clock.
#include "Account/VerificationCodeButton.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/QuietWait.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

// Moves a countdown button through simulated seconds and checks its title, its touches and its
// restart. A fresh screen and button are built before a test runs, and touch-up presses are
// counted in `presses`. A test starts the countdown with startDJS and then steps the clock. The
// ticks reach the button through the main run loop, so a title is compared after the loop has
// turned, except where a change must be immediate.
class VerificationCodeButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto screen = UIViewController::create();
        driver.showRootViewController(screen);
        button = VerificationCodeButton::create(CGRectMake(100, 100, 100, 44));
        button->setTitle("获取验证码", UIControlStateNormal);
        button->addAction([this](const std::shared_ptr<UIControl>&) { ++presses; },
                          UIControlEventTouchUpInside);
        screen->view()->addSubview(button);
    }
    std::string title() const { return button->titleForState(UIControlStateNormal).value_or(""); }
    // Moves the clock and waits until the ticks' title changes have come back.
    bool advanceTo(double seconds, const std::string& expected) {
        // The step is relative to the present time, not to the start, so the steps 0, 1, 110, 8
        // and 1 in the first test add up to 120.
        driver.advance(seconds);
        return RunLoop::main().runUntil([&] { return title() == expected; }, 10);
    }

    UITestDriver driver;
    std::shared_ptr<VerificationCodeButton> button;
    int presses = 0;
};

TEST_F(VerificationCodeButtonTest, CountsDownOneHundredAndTwentySecondsIgnoringTouches) {
    button->startDJS();
    ASSERT_TRUE(advanceTo(0, "120秒")) << title();
    EXPECT_FALSE(driver.tap(button));
    EXPECT_EQ(presses, 0);
    ASSERT_TRUE(advanceTo(1, "119秒"));
    // 111 seconds have gone by, which leaves 120 - 111 = 9, padded to two digits.
    ASSERT_TRUE(advanceTo(110, "09秒"));
    ASSERT_TRUE(advanceTo(8, "01秒"));
    EXPECT_FALSE(button->isUserInteractionEnabled());
    ASSERT_TRUE(advanceTo(1, "获取验证码")) << "120 seconds after the press";
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_FALSE(button->isCounting());
    EXPECT_TRUE(driver.tap(button));
    EXPECT_EQ(presses, 1);
    // Time past the end must not bring back a number, so the loop is drained before the title is
    // read again.
    driver.advance(5);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_EQ(VerificationCodeButton::countdownTitle(5), "05秒");
    EXPECT_EQ(VerificationCodeButton::countdownTitle(100), "100秒");
}

TEST_F(VerificationCodeButtonTest, TheConditionDecidesWhetherACountdownStarts) {
    bool allowed = false;
    // The lambda captures `allowed` by reference, so changing the variable below changes the
    // answer without setting the condition again.
    button->Conditon = [&] { return allowed; };
    button->startDJS();
    driver.advance(1);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_FALSE(button->isCounting());
    allowed = true;
    button->startDJS();
    EXPECT_TRUE(advanceTo(0, "120秒"));
}

TEST_F(VerificationCodeButtonTest, CancelResetsAtOnceAndNoEarlierTickShowsAfterIt) {
    button->startDJS();
    ASSERT_TRUE(advanceTo(5, "115秒"));
    // Ticks are posted to the main queue; cancel comes before they are run.
    driver.advance(3);
    button->cancel();
    // The loop has not turned since cancel, so the reset must have happened inside that call. The
    // queued ticks are drained below and must not bring back a title such as 112秒.
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_TRUE(button->isUserInteractionEnabled());
    ASSERT_TRUE(runUntilQuiet());
    driver.advance(3);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(title(), "获取验证码");

    // A new press starts again from 120.
    button->startDJS();
    ASSERT_TRUE(advanceTo(0, "120秒"));
}
