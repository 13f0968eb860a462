/*
 * Drives alert views and action sheets through a UI test driver and checks which button index
 * their click block receives. A typical test creates a view, shows it, presses a button by its
 * title and reads what the block recorded. Button order decides the index, so titles and numbers
 * are checked together. The ownership test relies on the block being dropped after its run, which
 * breaks a reference cycle.
 */
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Util/OVBlockActionSheet.h"
#include "Util/OVBlockAlertView.h"
#include "Util/UIAlertView+Orvel.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class BlockAlertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver = std::make_unique<UITestDriver>();
        driver->showRootViewController(UIViewController::create());
    }
    void TearDown() override { driver.reset(); }
    std::unique_ptr<UITestDriver> driver;
};

// Both callbacks raise the same counter, so a count of zero shows that neither a click nor a
// dismissal reached the delegate.
class RecordingAlertDelegate : public UIAlertViewDelegate {
  public:
    void clickedButtonAtIndex(UIAlertView&, int) override { ++calls; }
    void didDismissWithButtonIndex(UIAlertView&, int) override { ++calls; }
    int calls = 0;
};

TEST_F(BlockAlertTest, AlertReportsThePressedIndexToItsBlockOnly) {
    struct Case {
        const char* press;
        int index;
    };
    // The cancel button takes index 0 and the others follow it, so "否" reports 0 and "是" reports
    // 1.
    for (const Case& c : {Case{"是", 1}, Case{"否", 0}}) {
        auto ignored = std::make_shared<RecordingAlertDelegate>();
        auto alert = OVBlockAlertView::create("提示", "确定要删除吗?", ignored, "否", {"是"});
        std::vector<int> pressed;
        OVBlockAlertView* reported = nullptr;
        alert->setClickBlock([&](OVBlockAlertView& alertView, int index) {
            reported = &alertView;
            pressed.push_back(index);
        });
        alert->show();
        ASSERT_TRUE(driver->pressAlertButton(c.press));
        // The press runs the block before it returns, so the result is read without runPending.
        // Comparing with a one-element vector also catches a block that runs twice.
        EXPECT_EQ(pressed, std::vector<int>{c.index}) << c.press;
        EXPECT_EQ(reported, alert.get());
        EXPECT_EQ(ignored->calls, 0) << "a delegate given when it was made hears nothing";
        EXPECT_TRUE(driver->shownAlerts().empty());
    }
}

TEST_F(BlockAlertTest, AlertWithoutCancelNumbersFromZeroAndWithoutBlockJustCloses) {
    // With std::nullopt for cancel no index is reserved, so "好" is 0 and "查看" is 1.
    auto alert = OVBlockAlertView::create("", "支付成功", {}, std::nullopt, {"好", "查看"});
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "好");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "查看");
    alert->show();
    EXPECT_TRUE(driver->pressAlertButton("查看"));
    EXPECT_TRUE(driver->shownAlerts().empty());
}

class Screen {
  public:
    std::shared_ptr<OVBlockAlertView> alert;
};

TEST_F(BlockAlertTest, BlockIsLetGoOnceItHasRun) {
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weakScreen = screen;
    screen->alert = OVBlockAlertView::create("提示", "继续?", {}, "取消", {"确定"});
    std::weak_ptr<OVBlockAlertView> weakAlert = screen->alert;
    int runs = 0;
    // The block owns its screen until it has run, and the screen keeps its alert.
    screen->alert->setClickBlock([screen, &runs](OVBlockAlertView&, int) { ++runs; });
    screen->alert->show();
    // From here the test holds only weak pointers, and the screen lives on through the cycle of
    // screen, alert, block and back to screen. Had it expired already, the expiry checks after the
    // press would prove nothing.
    screen.reset();
    ASSERT_FALSE(weakScreen.expired());
    ASSERT_TRUE(driver->pressAlertButton("确定"));
    driver->runPending();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(weakScreen.expired()) << "the screen is freed with the block";
    EXPECT_TRUE(weakAlert.expired()) << "and takes its alert with it";
}

TEST_F(BlockAlertTest, ActionSheetIndexes) {
    struct Case {
        const char* name;
        std::optional<std::string> destructive;
        std::vector<std::string> others;
        std::optional<std::string> cancel;
        std::vector<std::string> titles;
        int cancelIndex;
    };
    const Case cases[] = {
        {"all kinds", "删除", {"拍照", "从相册选择"}, "取消", {"删除", "拍照", "从相册选择", "取消"}, 3},
        {"no others", "删除", {}, "取消", {"删除", "取消"}, 1},
        {"no destructive", std::nullopt, {"拍照"}, "取消", {"拍照", "取消"}, 1},
        {"no cancel", "删除", {"拍照"}, std::nullopt, {"删除", "拍照"}, UIAlertBase::NoButton},
    };
    for (const auto& c : cases) {
        // Titles run destructive, others, cancel, whatever the argument order. With all kinds and
        // two others, cancel lands on 3; an absent kind leaves no gap.
        auto sheet = OVBlockActionSheet::create("选择", {}, c.cancel, c.destructive, c.others);
        // A mismatch has to end the test here, because the loop below indexes c.titles by the
        // sheet's own button count.
        ASSERT_EQ(sheet->numberOfButtons(), static_cast<int>(c.titles.size())) << c.name;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            EXPECT_EQ(sheet->buttonTitleAtIndex(i), c.titles[i]) << c.name;
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex) << c.name;
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructive ? 0 : UIAlertBase::NoButton) << c.name;
    }

    auto sheet = OVBlockActionSheet::create("选择", {}, "取消", "删除", {"拍照", "从相册选择"});
    std::vector<int> pressed;
    sheet->setClickBlock([&](OVBlockActionSheet&, int index) { pressed.push_back(index); });
    sheet->showInView(driver->keyWindow());
    ASSERT_TRUE(driver->pressAlertButton("从相册选择"));
    // "删除" is 0 and "拍照" is 1, which makes "从相册选择" 2.
    EXPECT_EQ(pressed, std::vector<int>{2});
    // The sheet is still held here, so an empty clickBlock shows that the block itself was let go
    // after the press.
    EXPECT_FALSE(sheet->clickBlock());
}

TEST_F(BlockAlertTest, OneLineNotice) {
    auto notice = Orvel::alert("已保存到相册");
    auto shown = driver->topAlert();
    ASSERT_EQ(shown, notice);
    EXPECT_EQ(notice->title(), "");
    EXPECT_EQ(notice->message(), "已保存到相册");
    EXPECT_EQ(notice->numberOfButtons(), 1);
    EXPECT_EQ(notice->buttonTitleAtIndex(notice->cancelButtonIndex()), "OK");
    EXPECT_TRUE(driver->pressAlertButton("OK"));
}

} // namespace
