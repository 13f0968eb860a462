// A small form screen, laid out by a registered builder and driven end to end the way
// the app's screens will be: pushed on a navigation controller, typed into, tapped,
// answered through an alert, and photographed.
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/PangoTextLayout.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using CallLog = std::vector<std::string>;

// An alert that reports the pressed button to a block, which owns what it captures
// until it has run.
struct BlockAlert : UIAlertView, UIAlertViewDelegate {
    // May be empty, in which case the dismissal goes unreported; submit sets it before showing the
    // alert.
    std::function<void(int)> block;
    void didDismissWithButtonIndex(UIAlertView&, int index) override {
        if (block)
            block(index);
    }
};

// Writes its life cycle events, prefixed with its name, into a log shared with the fixture, so
// events of several screens end up in one sequence.
struct LoggingScreen : UIViewController {
    LoggingScreen(std::string name, std::shared_ptr<CallLog> log)
        : name(std::move(name)), log(std::move(log)) {}
    // The screen co-owns the log, so this entry can be written even when the screen is the last
    // one holding it.
    ~LoggingScreen() override { log->push_back(name + " freed"); }
    void viewDidLoad() override { log->push_back(name + " viewDidLoad"); }
    void viewWillAppear(bool) override { log->push_back(name + " viewWillAppear"); }
    void viewDidAppear(bool) override { log->push_back(name + " viewDidAppear"); }
    void viewWillDisappear(bool) override { log->push_back(name + " viewWillDisappear"); }
    void viewDidDisappear(bool) override { log->push_back(name + " viewDidDisappear"); }
    std::string name;
    std::shared_ptr<CallLog> log;
};

// The views come from the layout registered under this class's name, which fills the outlets and
// connects phoneChanged and submit. The outlets are weak, so they must be locked before use and
// expire with the view tree.
struct SampleFormVC : LoggingScreen {
    using LoggingScreen::LoggingScreen;

    // Outlets, owned by the view tree.
    std::weak_ptr<UILabel> titleL;
    std::weak_ptr<UITextField> phoneF;
    std::weak_ptr<UIButton> submitB;
    std::weak_ptr<UIView> bannerV;
    // The field's whole text after each change, not the single key: typing 138 gives "1", "13",
    // "138".
    std::vector<std::string> edits;
    bool bannerShown = false;
    // Stays -1 until the alert is answered, then holds the button index: 0 for cancel, 1 for 立即充值.
    int answer = -1;

    void viewDidLoad() override {
        // The base version writes the "viewDidLoad" entry that the push test expects.
        LoggingScreen::viewDidLoad();
        setTitle("查维修");
        view()->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    }
    void phoneChanged(const std::shared_ptr<UITextField>& field) { edits.push_back(field->text()); }
    // Runs on a tap of the submit button: it dismisses the keyboard, starts the banner's animation
    // and shows the alert without waiting for either to finish.
    void submit(const std::shared_ptr<UIButton>&) {
        view()->endEditing(true);
        // A 1-second animation slides the banner in; its completion marks it shown.
        std::weak_ptr<SampleFormVC> weak = sharedAs<SampleFormVC>();
        // The block runs straight away, so alpha reads 1 as soon as submit returns, while
        // bannerShown changes when the second is over. The completion holds the form weakly, so a
        // running animation does not prolong its life.
        UIView::animateWithDuration(
            1.0, [banner = bannerV.lock()] { banner->setAlpha(1); },
            [weak](bool) {
                if (auto self = weak.lock())
                    self->bannerShown = true;
            });
        // Created first and initialised afterwards, because the alert is passed as its own
        // delegate and needs a shared pointer to itself for that.
        auto alert = UIView::make<BlockAlert>();
        alert->initWithTitle("余额不足提示", "很抱歉！您的余额不足，不足以支付本次查询，请充值", alert,
                             "取消", {"立即充值"});
        auto self = sharedAs<SampleFormVC>();
        // Captures the form strongly, so it survives at least as long as the alert's block and the
        // answer has somewhere to go.
        alert->block = [self](int index) { self->answer = index; };
        alert->show();
    }
};

// The form's interface file.
UINibRegistration sampleFormLayout("SampleFormVC", [](UINibContext& context) {
    // The owner is the form being loaded; its weak outlets and its actions are connected below.
    auto owner = context.ownerAs<SampleFormVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));

    auto title = UILabel::create(CGRectMake(15, 80, 290, 30));
    title->setText("选择车型品牌*");
    title->setFont(UIFont::boldSystemFontOfSize(20));
    NSAttributedString starred(title->text());
    // The star is the last character, so the text is split there: of 7 characters, the first 6
    // become dark gray and the last one red.
    starred.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, starred.length() - 1));
    starred.addForegroundColor(UIColor::redColor(), NSMakeRange(starred.length() - 1, 1));
    title->setAttributedText(starred);
    root->addSubview(title);
    // Registers the view under the name that driver.outlet looks up later, and stores it in the
    // form's weak member. The root view already holds the label at this point.
    owner->titleL = context.outlet("titleL", title);

    auto phone = UITextField::create(CGRectMake(15, 125, 290, 40));
    phone->setBorderStyle(UITextBorderStyleRoundedRect);
    phone->setBackgroundColor(UIColor::whiteColor());
    phone->setPlaceholder("请输入手机号");
    phone->setKeyboardType(UIKeyboardTypeNumberPad);
    // Sent for each edit of the text, which is how the form collects one entry per key.
    phone->addTarget(owner, &SampleFormVC::phoneChanged, UIControlEventEditingChanged);
    root->addSubview(phone);
    owner->phoneF = context.outlet("phoneF", phone);

    auto submit = UIButton::buttonWithType(UIButtonTypeCustom);
    submit->setFrame(CGRectMake(15, 185, 290, 44));
    submit->setTitle("提交订单", UIControlStateNormal);
    submit->setBackgroundColor(UIColor(0, 140 / 255.0, 221 / 255.0));
    submit->layer().setCornerRadius(5);
    submit->addTarget(owner, &SampleFormVC::submit, UIControlEventTouchUpInside);
    root->addSubview(submit);
    owner->submitB = context.outlet("submitB", submit);

    auto banner = UILabel::create(CGRectMake(15, 250, 290, 60));
    banner->setText("工作时间，30分钟内返回结果");
    banner->setTextAlignment(NSTextAlignmentCenter);
    banner->setBackgroundColor(UIColor::whiteColor());
    banner->layer().setBorderWidth(1);
    banner->layer().setBorderColor(UIColor::lightGrayColor());
    banner->layer().setCornerRadius(8);
    banner->setClipsToBounds(true);
    // Present in the layout from the start but invisible; submit raises the alpha to 1.
    banner->setAlpha(0);
    root->addSubview(banner);
    owner->bannerV = context.outlet("bannerV", banner);

    // Hands over the finished tree. The builder itself holds it through local pointers that end
    // with this function.
    context.addTopLevelObject(root);
});

// Counts dark pixels in a rectangle given in points, clamped to the surface. A pixel counts when
// it is not fully transparent and its channels sum to less than 480: pure red gives 255 and
// counts, while the form's background of 240 per channel gives 720 and does not.
int inkPixels(const UIViewRenderer::Surface& surface, CGRect rect, double scale) {
    int width = cairo_image_surface_get_width(surface.get());
    int height = cairo_image_surface_get_height(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int count = 0;
    for (int y = std::max(0, int(rect.minY() * scale)); y < std::min(height, int(rect.maxY() * scale)); ++y)
        for (int x = std::max(0, int(rect.minX() * scale)); x < std::min(width, int(rect.maxX() * scale));
             ++x) {
            // Rows are stride bytes apart, which need not equal width * 4, so the offset is
            // computed from the stride.
            const unsigned char* pixel = data + y * stride + x * 4; // B, G, R, A
            if (pixel[3] > 0 && (pixel[0] + pixel[1] + pixel[2]) < 3 * 160)
                ++count;
        }
    return count;
}

// Compares two surfaces pixel by pixel and ignores alpha. Both must have the same stride and
// height, since only the first one's are read. Channel differences have to add up to more than 60,
// so a pixel that is off by 20 in each channel is not counted.
int differingPixels(const UIViewRenderer::Surface& a, const UIViewRenderer::Surface& b) {
    int stride = cairo_image_surface_get_stride(a.get());
    int height = cairo_image_surface_get_height(a.get());
    const unsigned char* pa = cairo_image_surface_get_data(a.get());
    const unsigned char* pb = cairo_image_surface_get_data(b.get());
    int count = 0;
    for (int i = 0; i < stride * height; i += 4)
        if (std::abs(pa[i] - pb[i]) + std::abs(pa[i + 1] - pb[i + 1]) + std::abs(pa[i + 2] - pb[i + 2]) > 60)
            ++count;
    return count;
}

} // namespace

class SampleScreenTest : public ::testing::Test {
  protected:
    SampleScreenTest() : driver(UITestDriver::Options{false}) {}
    void SetUp() override {
        log = std::make_shared<CallLog>();
        NSAttributes title;
        title.foregroundColor = UIColor::whiteColor();
        title.font = UIFont::boldSystemFontOfSize(20);
        // The shared bar appearance is set before the navigation controller is created, so that
        // its bar starts out with these colours.
        UINavigationBar::appearance().barTintColor = UIColor(0, 140 / 255.0, 221 / 255.0);
        UINavigationBar::appearance().tintColor = UIColor::whiteColor();
        UINavigationBar::appearance().titleTextAttributes = title;
        auto home = std::make_shared<LoggingScreen>("Home", log);
        home->setTitle("首页");
        navigation = UINavigationController::createWithRootViewController(home);
        driver.showRootViewController(navigation);
        // Discards the events of the home screen's own appearance, so tests see just what they
        // cause.
        log->clear();
    }
    // Empties the vector in place rather than replacing it, because the screens hold pointers to
    // this same log.
    CallLog take() {
        CallLog taken = *log;
        log->clear();
        return taken;
    }
    UITestDriver driver;
    std::shared_ptr<CallLog> log;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(SampleScreenTest, TheFormIsDrivenEndToEnd) {
    // Push: the builder lays the screen out; the life cycle runs in the platform's order.
    auto form = std::make_shared<SampleFormVC>("Form", log);
    // Lets the end of the test see whether the form was freed without keeping it alive.
    std::weak_ptr<SampleFormVC> weakForm = form;
    navigation->pushViewController(form, true);
    // With an animated push, the two "did" events wait until the transition time has passed.
    EXPECT_EQ(take(), (CallLog{"Form viewDidLoad", "Home viewWillDisappear", "Form viewWillAppear"}));
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(take(), (CallLog{"Home viewDidDisappear", "Form viewDidAppear"}));
    EXPECT_EQ(driver.navigationStackClassNames(),
              (std::vector<std::string>{"LoggingScreen", "SampleFormVC"}));
    EXPECT_EQ(driver.outlet<UILabel>("titleL")->text(), "选择车型品牌*");

    // Typing fires editing-changed per key; the keyboard's will-show carries its frame.
    std::vector<CGRect> keyboardFrames;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        {}, UIKeyboardWillShowNotification, [&](const Notification& note) {
            keyboardFrames.push_back(UIKeyboard::endFrameFromUserInfo(note.userInfo));
        });
    driver.typeText(driver.outlet<UITextField>("phoneF"), "138");
    EXPECT_EQ(form->edits, (std::vector<std::string>{"1", "13", "138"}));
    // Three keys but one notification: the keyboard appears for the first key and stays up for the
    // others.
    ASSERT_EQ(keyboardFrames.size(), 1u);
    // The keyboard sits at the bottom of the 568-point screen: 352 + 216 = 568.
    EXPECT_EQ(keyboardFrames[0], CGRectMake(0, 352, 320, 216));

    // A tap reaches the action: the keyboard goes, a 1-second animation starts and an
    // alert asks; the animation completes only once the clock has moved a second.
    EXPECT_TRUE(driver.tapOutlet("submitB"));
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
    EXPECT_EQ(driver.outlet<UIView>("bannerV")->alpha(), 1);
    ASSERT_EQ(driver.shownAlerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->title(), "余额不足提示");
    driver.advance(0.5);
    EXPECT_FALSE(form->bannerShown);
    // The two steps of 0.5 add up to the animation's full second, so the completion has run.
    driver.advance(0.5);
    EXPECT_TRUE(form->bannerShown);

    // The screenshot, with the alert up, shows Chinese text.
    TempFolder directory("korvane-ui-screens");
    auto path = directory / "sample-form.png";
    ASSERT_TRUE(driver.saveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // The alert's block sees the pressed index, after the alert is gone.
    EXPECT_TRUE(driver.pressAlertButton("立即充值"));
    EXPECT_EQ(form->answer, 1);
    EXPECT_TRUE(driver.shownAlerts().empty());

    // Pop to root: the form disappears and is freed once nothing holds it.
    form.reset();
    // Puts a second screen above the form, so popping to the root removes both. The form is
    // already covered by then, and the disappearance events belong to "Next".
    navigation->pushViewController(std::make_shared<LoggingScreen>("Next", log), false);
    take();
    navigation->popToRootViewControllerAnimated(true);
    EXPECT_EQ(take(), (CallLog{"Next viewWillDisappear", "Home viewWillAppear"}));
    driver.advance(UIViewController::TransitionDuration);
    CallLog rest = take();
    ASSERT_GE(rest.size(), 2u);
    // The first two events have a fixed order. The "freed" entries may follow in any order, so the
    // form's is simply counted below.
    EXPECT_EQ((CallLog{rest[0], rest[1]}), (CallLog{"Next viewDidDisappear", "Home viewDidAppear"}));
    EXPECT_TRUE(weakForm.expired());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "Form freed"), 1);
}

TEST_F(SampleScreenTest, TheScreenshotDrawsChineseGlyphsNotBoxes) {
    // The form has no view yet; the push without animation loads it, which is what makes titleL
    // available right after.
    auto form = std::make_shared<SampleFormVC>("Form", log);
    navigation->pushViewController(form, false);
    auto title = form->titleL.lock();
    ASSERT_TRUE(title);

    // Every character has a glyph in the installed fonts.
    TextLayoutOptions options = title->layoutOptions(title->bounds().size);
    // Lays out the displayed text with the label's own options, so the glyph check covers the same
    // text and settings as the drawing.
    PangoTextLayout layout(PangoTextLayout::measuringContext(), title->displayedText(), options);
    EXPECT_EQ(layout.unknownGlyphCount(), 0);

    double scale = 2;
    auto screen = UIViewRenderer::renderScreen(scale);
    // Taken in window coordinates to match the rendered screen, and reused below once the label is
    // hidden.
    CGRect titleRect = title->convertRectToView(title->bounds(), nullptr);
    int ink = inkPixels(screen, titleRect, scale);
    EXPECT_GT(ink, 400) << "the title's text region is blank";

    // The same label with characters no font has (drawn as boxes) looks different.
    auto chinese = UIViewRenderer::renderView(title, scale);
    title->setText("\xEE\x80\x80\xEE\x80\x81\xEE\x80\x82\xEE\x80\x83\xEE\x80\x84\xEE\x80\x85*");
    // Rendered from the same label at the same size and scale, which gives differingPixels the
    // equal dimensions it needs.
    auto boxes = UIViewRenderer::renderView(title, scale);
    EXPECT_GT(differingPixels(chinese, boxes), 200);

    // Hidden views and transparent ones leave no ink.
    title->setText("选择车型品牌*");
    title->setHidden(true);
    // The text has been restored, so hiding alone must account for the missing ink; the light
    // background is above the threshold and counts as none.
    EXPECT_EQ(inkPixels(UIViewRenderer::renderScreen(scale), titleRect, scale), 0);
}
