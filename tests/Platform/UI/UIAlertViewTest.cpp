/*
 * Checks how alerts and action sheets number their buttons, report a press and block the views
 * behind them. Each test starts with a plain root controller on screen and presses buttons through
 * the driver, by title or by index. AlertLog serves as delegate for both kinds and turns callbacks
 * into strings, so a test can compare the order of events in one step. Indices follow the order of
 * the buttons, which differs: an alert puts cancel first, a sheet puts it last.
 */
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIActionSheet.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

struct AlertLog : UIAlertViewDelegate, UIActionSheetDelegate {
    // Both delegates name their callbacks alike; each keeps its own.
    using UIActionSheetDelegate::didDismissWithButtonIndex;
    using UIActionSheetDelegate::willDismissWithButtonIndex;
    std::vector<std::string> events;
    void clickedButtonAtIndex(UIAlertView&, int index) override {
        events.push_back("clicked " + std::to_string(index));
    }
    void willDismissWithButtonIndex(UIAlertView&, int index) override {
        events.push_back("willDismiss " + std::to_string(index));
    }
    // Adds " visible" if the alert is still up at this point, so an expected plain "didDismiss 1"
    // also proves that the alert had already gone.
    void didDismissWithButtonIndex(UIAlertView& alert, int index) override {
        events.push_back("didDismiss " + std::to_string(index) + (alert.isVisible() ? " visible" : ""));
    }
    // Logs the title rather than the index, which checks that the index leads back to the pressed
    // button.
    void clickedButtonAtIndex(UIActionSheet& sheet, int index) override {
        events.push_back("sheet " + sheet.buttonTitleAtIndex(index));
    }
};

} // namespace

class UIAlertViewTest : public ::testing::Test {
  protected:
    void SetUp() override { driver.showRootViewController(UIViewController::create()); }
    UITestDriver driver;
};

TEST_F(UIAlertViewTest, CancelComesFirstAndTheDelegateHearsAfterDismissal) {
    auto log = std::make_shared<AlertLog>();
    auto alert = UIAlertView::create("余额不足提示", "很抱歉！您的余额不足", log, "取消", {"立即充值"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即充值");
    std::weak_ptr<UIAlertView> weak = alert;
    alert->show();
    alert.reset();
    // The application keeps a shown alert alive.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(driver.shownAlerts().size(), 1u);
    EXPECT_TRUE(driver.viewWithText("很抱歉！您的余额不足"));
    EXPECT_TRUE(driver.pressAlertButton("立即充值"));
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 1", "willDismiss 1", "didDismiss 1"}));
    EXPECT_TRUE(driver.shownAlerts().empty());
    // The application's hold ends with the dismissal; the test gave up its own pointer earlier, so
    // the alert is freed.
    EXPECT_TRUE(weak.expired());
}

TEST_F(UIAlertViewTest, WithoutACancelTitleTheButtonsStartAtZero) {
    auto alert = UIAlertView::create("", "提示", {}, std::nullopt, {"是", "否"});
    EXPECT_EQ(alert->cancelButtonIndex(), UIAlertBase::NoButton);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "是");
    // Appended after 是 (0) and 否 (1), so the new button gets index 2.
    EXPECT_EQ(alert->addButtonWithTitle("再等等"), 2);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    alert->show();
    // Index 3 is one past the last button. The press fails and leaves the alert up for the next
    // one.
    EXPECT_FALSE(driver.pressAlertButton(3));
    EXPECT_TRUE(driver.pressAlertButton(2));
    EXPECT_TRUE(driver.shownAlerts().empty());
}

TEST_F(UIAlertViewTest, ActionSheetOrderIsDestructiveOthersCancel) {
    struct Case {
        std::optional<std::string> destructive;
        std::vector<std::string> others;
        std::optional<std::string> cancel;
        std::vector<std::string> titles;
        int cancelIndex, destructiveIndex;
    };
    // Absent titles take no index: with no other buttons cancel moves from 3 to 1, and a missing
    // cancel or destructive button reports -1.
    for (const Case& c : std::vector<Case>{
             {"删除", {"拍照", "从相册选择"}, "取消", {"删除", "拍照", "从相册选择", "取消"}, 3, 0},
             {"删除", {}, "取消", {"删除", "取消"}, 1, 0},
             {std::nullopt, {"拍照"}, std::nullopt, {"拍照"}, -1, -1},
         }) {
        auto sheet = UIActionSheet::create("", {}, c.cancel, c.destructive, c.others);
        std::vector<std::string> titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles.push_back(sheet->buttonTitleAtIndex(i));
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
    }
    auto log = std::make_shared<AlertLog>();
    auto sheet = UIActionSheet::create("", log, "取消", std::nullopt, {"拍照", "从相册选择"});
    sheet->showInView(UIView::create());
    // Without a destructive button the others start at 0, so index 1 is 从相册选择.
    EXPECT_TRUE(driver.pressAlertButton(1));
    EXPECT_EQ(log->events, std::vector<std::string>{"sheet 从相册选择"});
}

TEST_F(UIAlertViewTest, AnAlertCoversTheScreenUntilDismissed) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 300, 320, 50));
    int taps = 0;
    button->addAction([&](const std::shared_ptr<UIControl>&) { ++taps; }, UIControlEventTouchUpInside);
    driver.keyWindow()->rootViewController()->view()->addSubview(button);
    auto alert = UIAlertView::create("标题", "", {}, "好", {});
    alert->show();
    // The button lies under the alert, so the tap does not reach it and the counter stays at 0.
    EXPECT_FALSE(driver.tap(button));
    EXPECT_EQ(taps, 0);
    // Dismissed without animation, so the button can be tapped on the next line without advancing
    // the clock.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(driver.tap(button));
    EXPECT_EQ(taps, 1);
}
