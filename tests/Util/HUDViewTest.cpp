/*
 * Drives message and loading overlays, and a status banner, on a simulated screen. A test shows an
 * overlay, moves the driver's clock or sends a tap, and then looks at the view tree and at the
 * shared list of live overlays. That list is kept in the order of showing, which decides what the
 * static dismiss calls take. The layout tests work out the expected frames from fixed text
 * metrics, while the screenshot test writes pictures and decodes them again.
 */
#include "Util/HUDView.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/FixedMetricTextMeasurer.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Util/StatusHUD.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class HUDViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver must exist before the controller can be handed to it as the root, and the
        // view is taken from the controller once it is shown.
        driver = std::make_unique<UITestDriver>();
        screen = UIViewController::create();
        driver->showRootViewController(screen);
        view = screen->view();
    }
    void TearDown() override {
        // The test's references to the controller and its view go before the driver that displayed
        // them, the reverse of SetUp.
        screen.reset();
        view.reset();
        driver.reset();
    }
    // True when the overlay exists, sits directly in the fixture's view and is still in play. A
    // null pointer or an overlay in another view gives false.
    bool showing(const std::shared_ptr<HUDView>& overlay) const {
        return overlay && overlay->superview() == view && overlay->isLive();
    }

    std::unique_ptr<UITestDriver> driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIView> view;
};

TEST_F(HUDViewTest, MessageGoesAfterItsDelayToTheHundredth) {
    auto message = HUDView::showMessageToView(view, "请输入手机号", std::nullopt, true, 1.5);
    ASSERT_TRUE(showing(message));
    EXPECT_EQ(message->frame(), view->bounds());
    EXPECT_EQ(view->subviews().back(), message) << "on top of the view's subviews";
    // The two steps add up to exactly the delay: 1.49 + 0.01 = 1.5 seconds, so the overlay must
    // outlast the first and be gone after the second.
    driver->advance(1.49);
    EXPECT_TRUE(showing(message));
    driver->advance(0.01);
    EXPECT_FALSE(showing(message));
    EXPECT_FALSE(message->superview());
    EXPECT_TRUE(HUDView::liveOverlays().empty());
}

TEST_F(HUDViewTest, TouchHidesEarlyAndTheTimerLaterDoesNothing) {
    auto message = HUDView::showMessageToView(view, "保存成功", std::nullopt, true, 1.5);
    driver->advance(0.5);
    // The fourth argument of showMessageToView was true, so a touch hides the message with a full
    // second of its delay left.
    EXPECT_TRUE(driver->tap(message));
    EXPECT_FALSE(showing(message));
    // Hiding has to cancel the timer as well, or it would still be waiting for the 1.5 second
    // mark.
    EXPECT_FALSE(message->hasPendingTimer());

    // What shows when the first message's time would have come stays.
    auto later = HUDView::showMessageToView(view, "第二条", std::nullopt, true, HUDView::NeverDelay);
    // Five seconds run well past the first message's time. The second one has no delay of its own,
    // so if it went, the old timer would have taken it.
    driver->advance(5);
    EXPECT_TRUE(showing(later));
    EXPECT_EQ(HUDView::liveOverlays(), std::vector<std::shared_ptr<HUDView>>{later});
    // A late timer of a dismissed overlay is harmless even when fired by hand.
    message->delayHides(0.1);
    // The 0.2 seconds pass the 0.1 second delay just set on the hidden message; its end must not
    // touch the overlay that shows now.
    driver->advance(0.2);
    EXPECT_TRUE(showing(later));
}

TEST_F(HUDViewTest, TouchToHideOffKeepsTheOverlayAndSwallowsTheTouch) {
    int presses = 0;
    auto button = UIButton::create(CGRectMake(100, 200, 120, 44));
    button->addAction([&](const std::shared_ptr<UIControl>&) { ++presses; }, UIControlEventTouchUpInside);
    view->addSubview(button);
    // The first tap proves that the button can be hit, so the failed tap further down is the
    // overlay's doing.
    EXPECT_TRUE(driver->tap(button));
    EXPECT_EQ(presses, 1);

    // With the fourth argument left out, a loading overlay does not hide on touch.
    auto loading = HUDView::showLoadingToView(view, "正在加载...", std::nullopt);
    EXPECT_FALSE(loading->touchToHide());
    EXPECT_FALSE(driver->tap(button)) << "the overlay takes the touch";
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(showing(loading));

    // The setting reaches an overlay that is already showing, not just those shown afterwards.
    HUDView::setTouchHide(true);
    // The tap is aimed at the button but lands on the overlay above it, which uses it up by
    // hiding.
    driver->tap(button);
    EXPECT_FALSE(showing(loading));
    EXPECT_EQ(presses, 1) << "the touch that hid the overlay went no further";
}

TEST_F(HUDViewTest, DismissCurrentTakesTheOldestAndDismissAllTakesEveryOne) {
    auto loading = HUDView::showLoadingToView(view, "正在加载...", std::nullopt, true);
    auto message = HUDView::showMessageToView(view, "网络错误", std::nullopt, true, 1.5);
    // The loading overlay was shown first, so it is taken although the message lies above it.
    HUDView::dismissCurrent();
    EXPECT_FALSE(showing(loading));
    EXPECT_TRUE(showing(message));

    auto second = HUDView::showLoadingToView(view, "", std::nullopt);
    auto third = HUDView::showMessageToView(view, "提示", "副标题", false);
    // The message left from before plus the two new overlays make three.
    EXPECT_EQ(HUDView::liveOverlays().size(), 3u);
    HUDView::dismissAllHud();
    EXPECT_TRUE(HUDView::liveOverlays().empty());
    // Being off the list is not enough: the overlays must also have left the view tree.
    for (auto& overlay : {message, second, third})
        EXPECT_FALSE(overlay->superview());

    HUDView::dismissCurrent();
    HUDView::setTouchHide(false);
    EXPECT_TRUE(HUDView::liveOverlays().empty()) << "nothing to do on an empty list";
}

TEST_F(HUDViewTest, EmptyMessageShowsNothingAndNilViewStillCounts) {
    // An empty message gives a null pointer and adds nothing to the list, whereas a loading
    // overlay may have an empty text.
    EXPECT_FALSE(HUDView::showMessageToView(view, "", std::nullopt, true, 1.5));
    EXPECT_TRUE(HUDView::liveOverlays().empty());

    // Without a view the overlay is still made and listed, but with a zero frame and no superview,
    // so showing() would be false for it.
    auto detached = HUDView::showMessageToView(nullptr, "无处显示", std::nullopt, true, 1.5);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->frame(), CGRectZero);
    EXPECT_FALSE(detached->superview());
    EXPECT_EQ(HUDView::liveOverlays().size(), 1u);
    // It is the oldest, so it is what dismissCurrent takes.
    auto message = HUDView::showMessageToView(view, "留下", std::nullopt, true, HUDView::NeverDelay);
    HUDView::dismissCurrent();
    EXPECT_FALSE(detached->isLive());
    EXPECT_TRUE(showing(message));
    driver->advance(1e6);
    EXPECT_TRUE(showing(message)) << "the never delay never fires";
}

TEST_F(HUDViewTest, SpinnerAloneIsASquareInTheMiddle) {
    // The screen is 320 × 568, factor 1; the screen's view is the whole window.
    CGSize size = view->bounds().size;
    // With an empty text the box is a fixed square of 80 points: x = (320 - 80) / 2 = 120 and y =
    // (568 - 80) / 2 = 244.
    auto loading = HUDView::showLoadingToView(view, "", std::nullopt);
    EXPECT_TRUE(loading->emptyMessage());
    CGRect box = loading->imageView()->frame();
    EXPECT_EQ(box, CGRectMake((size.width - 80) / 2, (size.height - 80) / 2, 80, 80));
    ASSERT_TRUE(loading->spinner());
    EXPECT_EQ(loading->spinner()->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleWhiteLarge);
    // The centre is measured inside the box, so half of 80 is expected and not a point on the
    // screen.
    EXPECT_EQ(loading->spinner()->center(), CGPointMake(40, 40));
    EXPECT_TRUE(loading->spinner()->isAnimating());
}

TEST_F(HUDViewTest, MessageBoxFitsItsTextAndGrowsDownwards) {
    // Fixed metrics: a Chinese character is as wide as the 13-point font, a line 15.6
    // high.
    CGSize size = view->bounds().size;
    auto message = HUDView::showMessageToView(view, "请输入密码", std::nullopt, true, 1.5);
    // Five characters give 5 × 13 = 65 points of width and one line of 15.6. The box is then 25 +
    // 65 + 30 = 120 wide and 20 + 15.6 = 35.6 high, and starts at x = (320 - 120) / 2 = 100.
    const CGFloat tw = 5 * 13, th = 13 * 1.2;
    CGRect box = message->imageView()->frame();
    EXPECT_DOUBLE_EQ(box.size.width, 25 + tw + 30);
    const CGFloat h = 20 + th; // twice the top inset of 10 plus the line
    EXPECT_DOUBLE_EQ(box.size.height, h);
    EXPECT_DOUBLE_EQ(box.origin.x, (size.width - box.size.width) / 2);
    // The top edge is worked out from a height of 60 and not from the real one: (568 - 60) / 2 -
    // 20 = 234. This is why a taller box grows downwards.
    const CGFloat top = (size.height - 60) / 2 - 20;
    EXPECT_DOUBLE_EQ(box.origin.y, top);
    // The label is centred in the box, at x = (120 - 65) / 2 = 27.5 and y = (35.6 - 15.6) / 2 =
    // 10.
    EXPECT_EQ(message->textLbl()->frame(), CGRectMake((box.size.width - tw) / 2, (h - th) / 2, tw, th));
    EXPECT_TRUE(message->subTextLbl()->isHidden());
    EXPECT_FALSE(message->spinner());

    // A long text wraps within the overlay's width less 100; the top edge stays put.
    std::string longText;
    // Sixty characters need 780 points, and 220 are allowed, so the text takes at least four
    // lines.
    for (int i = 0; i < 60; ++i)
        longText += "长";
    auto wrapped = HUDView::showMessageToView(view, longText, "第二行", true, 1.5);
    CGRect big = wrapped->imageView()->frame();
    EXPECT_LE(wrapped->textLbl()->frame().size.width, size.width - 100);
    EXPECT_GT(wrapped->textLbl()->frame().size.height, 2 * th);
    EXPECT_DOUBLE_EQ(big.origin.y, top);
    // The two labels follow each other without a gap, and the insets of 10 above and below are the
    // rest of the height.
    EXPECT_DOUBLE_EQ(big.size.height, 20 + wrapped->textLbl()->frame().size.height +
                                          wrapped->subTextLbl()->frame().size.height);
    EXPECT_FALSE(wrapped->subTextLbl()->isHidden());
    EXPECT_DOUBLE_EQ(wrapped->subTextLbl()->frame().origin.y,
                     wrapped->textLbl()->frame().origin.y + wrapped->textLbl()->frame().size.height);
}

TEST_F(HUDViewTest, LoadingTextSitsRightOfTheSpinner) {
    auto loading = HUDView::showLoadingToView(view, "正在加载...", std::nullopt);
    ASSERT_TRUE(loading->spinner());
    // A loading overlay with text has the small spinner; the large one belongs to the empty text.
    EXPECT_EQ(loading->spinner()->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleWhite);
    CGRect spinner = loading->spinner()->frame();
    EXPECT_DOUBLE_EQ(spinner.origin.x, 10);
    // Gaps of 10 points lie left of the spinner and between it and the text.
    EXPECT_DOUBLE_EQ(loading->textLbl()->frame().origin.x, spinner.origin.x + spinner.size.width + 10);
    EXPECT_DOUBLE_EQ(spinner.origin.y + spinner.size.height / 2,
                     loading->imageView()->frame().size.height / 2);
}

TEST_F(HUDViewTest, BoxNeverGrowsWiderThanTheOverlayOnLargerScreens) {
    // The size is set before the overlays are made, since the layout factor comes from the screen:
    // 375 / 320 = 1.171875.
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    auto wide = UIView::create(CGRectMake(0, 0, 375, 667));
    view->addSubview(wide);
    std::string longText;
    // Forty characters at 13 points are 520 wide even before the factor, more than the 375 there
    // are.
    for (int i = 0; i < 40; ++i)
        longText += "宽";
    auto message = HUDView::showMessageToView(wide, longText, std::nullopt, true, 1.5);
    CGRect box = message->imageView()->frame();
    EXPECT_LE(box.size.width, 375);
    EXPECT_GE(box.origin.x, 0);
    // A short text still grows by the factor.
    auto shortMessage = HUDView::showMessageToView(wide, "好", std::nullopt, true, 1.5);
    // The factor counts twice for the text, once in the font and once for the whole box: (25 +
    // 15.234375 + 30) × 1.171875 is about 82.3.
    EXPECT_DOUBLE_EQ(shortMessage->imageView()->frame().size.width, (25 + 13 * 1.171875 + 30) * 1.171875);
}

// Screenshots over a sample screen, drawn with the real fonts so the Chinese text shows
// as a person would see it.
TEST(HUDViewScreenshotTest, MessageAndLoadingOverlaysOverASampleScreen) {
    UITestDriver driver(UITestDriver::Options{false});
    auto screen = UIViewController::create();
    driver.showRootViewController(screen);
    auto root = screen->view();
    root->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    auto title = UILabel::create(CGRectMake(20, 80, 280, 30));
    title->setText("车辆维修保养记录查询");
    root->addSubview(title);
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(20, 400, 280, 44));
    button->setBackgroundColor(UIColor(0, 140 / 255.0, 221 / 255.0));
    button->setTitle("开始查询", UIControlStateNormal);
    root->addSubview(button);

    auto dir = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(dir);
    HUDView::showMessageToView(root, "请输入正确的车架号", std::nullopt, true, 1.5);
    ASSERT_TRUE(driver.saveScreenshot(dir / "hud-message.png"));
    // The message has to go first, or it would also be in the second picture.
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(root, "正在加载...", std::nullopt);
    ASSERT_TRUE(driver.saveScreenshot(dir / "hud-loading.png"));
    HUDView::dismissAllHud();

    for (const char* name : {"hud-message.png", "hud-loading.png"}) {
        std::ifstream in(dir / name, std::ios::binary);
        // The extra parentheses keep the line from being read as the declaration of a function.
        Value::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = UIImage::imageWithData(bytes);
        ASSERT_TRUE(image) << name;
        // The size is in points, so it is multiplied by the scale to get the 640 pixels of a 320
        // point screen at double scale.
        EXPECT_EQ(image->size().width * image->scale(), 640) << name;
    }
}

TEST(StatusHUDTest, BannerSlidesInAndGoesAfterItsDelay) {
    UITestDriver driver;
    auto banner = StatusHUD::show("已复制", 2.0f);
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->windowLevel(), UIWindowLevelAlert);
    EXPECT_EQ(banner->frame().size.width, 320);
    EXPECT_GE(banner->frame().size.height, 20);
    ASSERT_TRUE(banner->textLabel());
    EXPECT_EQ(banner->textLabel()->text(), "已复制");
    // The weak pointer watches the banner without holding it, so once the test drops its own
    // reference the banner lives on by itself or not at all.
    std::weak_ptr<StatusHUD> weak = banner;
    banner.reset();
    driver.advance(1.9);
    ASSERT_FALSE(weak.expired()) << "a shown banner keeps itself alive";
    EXPECT_FALSE(weak.lock()->isHidden());
    // The clock reaches 2.25 seconds, which leaves a quarter of a second after the delay of 2.0
    // for the banner to leave and be destroyed.
    driver.advance(0.2 + 0.15);
    EXPECT_TRUE(weak.expired());
}

} // namespace
