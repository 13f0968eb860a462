/*
 * Checks the view helpers with worked values: frame shorthands, hex colours, screen-scaled fonts,
 * tap targets, nib loading, text view placeholders and scroll views that hand touches on. The
 * frame and colour checks run from tables of input and expected result, while the touch tests show
 * a controller through a UITestDriver, send touches and then read what small recorder classes
 * kept. Screen size and registered nibs are reached through static calls, so they are state
 * outside any one test's locals. Their order matters: the screen size is set before a control is
 * created, and a nib is registered before it is loaded.
 */
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UITouch.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Util/AutoFontButton.h"
#include "Util/AutoFontField.h"
#include "Util/AutoFontLabel.h"
#include "Util/CALayer+XibConfiguration.h"
#include "Util/ScreenScale.h"
#include "Util/UIColor+Orvel.h"
#include "Util/UITextView+Orvel.h"
#include "Util/UIView+Orvel.h"
#include "Util/UIView+WBFrame.h"
#include "Util/WBScrollView.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ViewExtensionsTest : public ::testing::Test {
  protected:
};

// Starts each frame check from x 10, y 20, width 50, height 30, which puts the right edge at 60
// and the lower edge at 50.
std::shared_ptr<UIView> sample() {
    return UIView::create(CGRectMake(10, 20, 50, 30));
}

TEST_F(ViewExtensionsTest, FrameShorthandsSetOneValueAndKeepTheRest) {
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
        CGRect expected;
    };
    // The edge setters move the view and keep its size: a lower edge of 100 with height 30 gives y
    // = 70, and a right edge of 100 with width 50 gives x = 50. setFrameOffset adds to the present
    // values instead of replacing them, so (10, 20, 50, 30) plus (5, -5) and (10, 0) becomes (15,
    // 15, 60, 30).
    const Case cases[] = {
        {"setTail", [](UIView& v) { WBFrame::setTail(v, 100); }, CGRectMake(10, 70, 50, 30)},
        {"setBottom", [](UIView& v) { WBFrame::setBottom(v, 100); }, CGRectMake(10, 70, 50, 30)},
        {"setRight", [](UIView& v) { WBFrame::setRight(v, 100); }, CGRectMake(50, 20, 50, 30)},
        {"setFrameOffset",
         [](UIView& v) { WBFrame::setFrameOffset(v, CGPointMake(5, -5), CGSizeMake(10, 0)); },
         CGRectMake(15, 15, 60, 30)},
        {"setX", [](UIView& v) { WBFrame::setX(v, 1); }, CGRectMake(1, 20, 50, 30)},
        {"setY", [](UIView& v) { WBFrame::setY(v, 2); }, CGRectMake(10, 2, 50, 30)},
        {"setWidth", [](UIView& v) { WBFrame::setWidth(v, 3); }, CGRectMake(10, 20, 3, 30)},
        {"setHeight", [](UIView& v) { WBFrame::setHeight(v, 4); }, CGRectMake(10, 20, 50, 4)},
        {"setOrigin", [](UIView& v) { WBFrame::setOrigin(v, CGPointMake(7, 8)); }, CGRectMake(7, 8, 50, 30)},
        {"setSize", [](UIView& v) { WBFrame::setSize(v, CGSizeMake(7, 8)); }, CGRectMake(10, 20, 7, 8)},
    };
    for (const auto& c : cases) {
        // A new view for every case keeps one change from leaking into the next expected frame.
        auto view = sample();
        c.change(*view);
        EXPECT_EQ(view->frame(), c.expected) << c.name;
    }
    auto view = sample();
    // tail and bottom are the same edge, y plus height: 20 + 30 = 50.
    EXPECT_EQ(WBFrame::tail(*view), 50);
    EXPECT_EQ(WBFrame::bottom(*view), 50);
    EXPECT_EQ(WBFrame::right(*view), 60);
    EXPECT_EQ(WBFrame::x(*view), 10);
    EXPECT_EQ(WBFrame::y(*view), 20);
    EXPECT_EQ(WBFrame::width(*view), 50);
    EXPECT_EQ(WBFrame::height(*view), 30);
}

TEST_F(ViewExtensionsTest, ConvertViewFrameAddsTheOriginsUpToTheAncestor) {
    auto top = UIView::create(CGRectMake(1000, 1000, 500, 500));
    auto middle = UIView::create(CGRectMake(100, 200, 300, 300));
    auto inner = UIView::create(CGRectMake(10, 20, 100, 100));
    auto leaf = UIView::create(CGRectMake(1, 2, 3, 4));
    top->addSubview(middle);
    middle->addSubview(inner);
    inner->addSubview(leaf);
    // A scroll offset in between is not applied.
    inner->setBounds(CGRectMake(0, 50, 100, 100));

    // The sum stops before the ancestor's own origin: 1 + 10 and 2 + 20 give (11, 22), without
    // middle's (100, 200). Going up to top adds that as well, giving (111, 222). The size is never
    // changed.
    EXPECT_EQ(WBFrame::convertViewFrame(*leaf, middle.get()), CGRectMake(11, 22, 3, 4));
    EXPECT_EQ(WBFrame::convertViewFrame(*leaf, top.get()), CGRectMake(111, 222, 3, 4));
    // A view that isn't in the chain never ends the walk, so top's own (1000, 1000) is added too.
    auto stranger = UIView::create();
    EXPECT_EQ(WBFrame::convertViewFrame(*leaf, stranger.get()), CGRectMake(1111, 1222, 3, 4))
        << "an ancestor outside the chain adds every origin up to the top";
}

TEST_F(ViewExtensionsTest, HexColourTexts) {
    struct Case {
        const char* text;
        double red, green, blue;
    };
    // The expected values fit a reading by length. Seven or four characters lose the first one,
    // whatever it is, so "FF88" is read as "F88". Six are read in pairs and three as single
    // digits, which are not doubled: "#F80" gives 15, 8, 0, not 255, 136, 0. A bad digit counts as
    // zero without failing the text, so "#12345" splits into "#1", "23", "45" and gives 0, 35, 69.
    // Five characters or none give black.
    const Case cases[] = {
        {"#FF8800", 255, 136, 0}, {"FF8800", 255, 136, 0}, {"xFF8800", 255, 136, 0},
        {"#F80", 15, 8, 0},       {"FF88", 15, 8, 8},      {"#12345", 0, 35, 69},
        {"12345", 0, 0, 0},       {"#1234", 0, 0, 0},      {"", 0, 0, 0},
        {"0x1", 0, 0, 1},         {"中文字", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Both entry points have to agree on each text, malformed ones included.
        for (const UIColor& color : {Orvel::rgbColorWithHex(c.text), Orvel::rgb(c.text)}) {
            EXPECT_DOUBLE_EQ(color.red(), c.red / 255) << c.text;
            EXPECT_DOUBLE_EQ(color.green(), c.green / 255) << c.text;
            EXPECT_DOUBLE_EQ(color.blue(), c.blue / 255) << c.text;
            EXPECT_EQ(color.alpha(), 1) << c.text;
        }
    }
}

TEST_F(ViewExtensionsTest, ColourFromIntegersAndBack) {
    UIColor accent = Orvel::rgbColorWithR(0, 140, 221, 0.5f);
    // Starting at -1, outside the range of a component, makes an output that getR leaves unwritten
    // fail the checks below.
    CGFloat r = -1, g = -1, b = -1, a = -1;
    Orvel::getR(accent, &r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_DOUBLE_EQ(g, 140.0 / 255);
    EXPECT_DOUBLE_EQ(b, 221.0 / 255);
    EXPECT_DOUBLE_EQ(a, 0.5);
    for (int i = 0; i < 50; ++i) {
        UIColor random = Orvel::randomColor();
        for (double component : {random.red(), random.green(), random.blue()}) {
            // Each random component is a whole number of 255ths and stops at 254, so full 255 is
            // not expected. The tolerance below absorbs the rounding from dividing by 255 and
            // multiplying back.
            EXPECT_LE(component, 254.0 / 255);
            double steps = component * 255;
            EXPECT_NEAR(steps, std::round(steps), 1e-9);
        }
        EXPECT_EQ(random.alpha(), 1);
    }
}

TEST_F(ViewExtensionsTest, AutoFontControlsScaleOnlyOnLargerScreens) {
    UITestDriver driver;
    UIScreen::mainScreen()->setSize(CGSizeMake(320, 568));
    EXPECT_EQ(screenScaleFactor(), 1);
    // At factor 1 the font passes through untouched, so bold survives here, although scaling on a
    // larger screen turns it regular.
    auto keeps = AutoFontLabel::createWithCoder(CGRectZero, UIFont::boldSystemFontOfSize(15));
    EXPECT_EQ(keeps->font(), UIFont::boldSystemFontOfSize(15));

    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    // The factor is the width over 320: 375 / 320 = 1.171875, which makes a 15 point font
    // 17.578125 points. Scaling happens as the control is created, so the size must be set before
    // each create call.
    EXPECT_DOUBLE_EQ(screenScaleFactor(), 1.171875);
    auto label = AutoFontLabel::createWithCoder(CGRectZero, UIFont::boldSystemFontOfSize(15));
    EXPECT_EQ(label->font(), UIFont::systemFontOfSize(17.578125)) << "bold turns regular";
    auto field = AutoFontField::createWithCoder(CGRectZero, UIFont::systemFontOfSize(15));
    EXPECT_EQ(field->font(), UIFont::systemFontOfSize(17.578125));
    auto button = AutoFontButton::createWithCoder(CGRectZero, UIFont::boldSystemFontOfSize(15));
    EXPECT_EQ(button->titleLabel()->font(), UIFont::systemFontOfSize(17.578125));
    // Made in code: the default font grows; a font set later stays as set.
    auto coded = AutoFontLabel::create();
    // Comparing with a plain UILabel keeps the check independent of what the default font size is.
    EXPECT_DOUBLE_EQ(coded->font().pointSize(), UILabel::create()->font().pointSize() * 1.171875);
    coded->setFont(UIFont::systemFontOfSize(10));
    EXPECT_EQ(coded->font().pointSize(), 10);

    UIScreen::mainScreen()->setSize(CGSizeMake(200, 300));
    // 200 / 320 would be 0.625, but the factor is held at 1, so fonts don't shrink on narrow
    // screens.
    EXPECT_EQ(screenScaleFactor(), 1) << "never below 1";
}

// Records the views it is sent, with one list per method, so a test can tell which target and
// which method a tap reached.
class TapTarget {
  public:
    void first(const std::shared_ptr<UIView>& view) { firstTaps.push_back(view); }
    void second(const std::shared_ptr<UIView>& view) { secondTaps.push_back(view); }
    std::vector<std::shared_ptr<UIView>> firstTaps, secondTaps;
};

TEST_F(ViewExtensionsTest, SetTargetLeavesOneTapThatSendsTheView) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    driver.showRootViewController(screen);
    auto view = UILabel::create(CGRectMake(20, 100, 100, 40));
    screen->view()->addSubview(view);
    int otherTaps = 0;
    auto other = UITapGestureRecognizer::create();
    other->addAction([&](UIGestureRecognizer&) { ++otherTaps; });
    view->addGestureRecognizer(other);

    auto a = std::make_shared<TapTarget>();
    auto b = std::make_shared<TapTarget>();
    // Each call clears the recognisers already on the view before adding its own. The first
    // removes `other`, the second removes the one aimed at `a`, and only the tap for `b` is left.
    Orvel::setTarget<TapTarget>(view, a, &TapTarget::first);
    Orvel::setTarget<TapTarget>(view, b, &TapTarget::second);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_TRUE(view->isUserInteractionEnabled()) << "a label takes touches once it is a tap target";

    driver.tap(view);
    EXPECT_TRUE(a->firstTaps.empty());
    ASSERT_EQ(b->secondTaps.size(), 1u);
    EXPECT_EQ(b->secondTaps[0], view) << "the view itself, not the recogniser";
    EXPECT_EQ(otherTaps, 0) << "recognisers added by other code go too";

    // The view does not keep its target: once the target is gone a tap does nothing.
    std::weak_ptr<TapTarget> weakB = b;
    b.reset();
    // `b` was the only strong reference, so expiry proves that neither the view nor its recogniser
    // owns the target. The tap that follows has no expectation of its own; it must simply run with
    // the target gone.
    EXPECT_TRUE(weakB.expired());
    driver.tap(view);
}

TEST_F(ViewExtensionsTest, LoadFromNibFindsTheFirstViewOfTheClass) {
    // The plain view comes first to show that objects of other classes are skipped, and tag 7
    // tells the first label from the second.
    UINib::registerNib("AutoFontLabel", [](UINibContext& context) {
        context.addTopLevelObject(UIView::create());
        auto label = AutoFontLabel::create();
        label->setTag(7);
        context.addTopLevelObject(label);
        context.addTopLevelObject(AutoFontLabel::create());
    });
    UINib::registerNib("NoLabels",
                       [](UINibContext& context) { context.addTopLevelObject(UIView::create()); });

    // With no name given, the nib is looked up under the class's own name.
    auto label = Orvel::loadFromNib<AutoFontLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->tag(), 7);
    EXPECT_TRUE(Orvel::loadFromNib<UILabel>("AutoFontLabel")) << "a subclass counts";
    EXPECT_FALSE(Orvel::loadFromNib<UILabel>("NoLabels"));
    // An unknown nib name gives a null result, the same as a nib with no matching view.
    EXPECT_FALSE(Orvel::loadFromNib<UILabel>("NoSuchLayout"));
    // Registration is static and would outlast this test, so the names are taken out again.
    UINib::unregisterNib("AutoFontLabel");
    UINib::unregisterNib("NoLabels");
}

TEST_F(ViewExtensionsTest, SmallViewHelpers) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    driver.showRootViewController(screen);
    auto root = screen->view();
    auto field = UITextField::create(CGRectMake(0, 0, 100, 30));
    auto box = UIView::create(CGRectMake(0, 40, 200, 200));
    auto inner = UITextView::create(CGRectMake(0, 0, 100, 100));
    root->addSubview(field);
    root->addSubview(box);
    box->addSubview(inner);

    inner->becomeFirstResponder();
    EXPECT_TRUE(inner->isFirstResponder());
    // The call is made on the root while the responder sits two levels down, inside box, so
    // checking direct subviews alone would miss it.
    Orvel::cancelKeyBoard(*root);
    EXPECT_FALSE(inner->isFirstResponder()) << "a text input deeper in the tree resigns";

    Orvel::setCorner(*box, 6);
    EXPECT_EQ(box->layer().cornerRadius(), 6);
    // Setting the corner radius leaves clipping off, so a caller who wants subviews cut to the
    // rounded shape has to turn it on separately.
    EXPECT_FALSE(box->clipsToBounds());
    XibConfiguration::setBorderUIColor(box->layer(), UIColor::redColor());
    EXPECT_EQ(XibConfiguration::borderUIColor(box->layer()), UIColor::redColor());

    Orvel::removeSubviews(*box);
    EXPECT_TRUE(box->subviews().empty());
    // The test still holds `inner`, so the view outlives its removal and can be asked for its
    // superview.
    EXPECT_FALSE(inner->superview());
}

TEST_F(ViewExtensionsTest, TextViewPlaceholder) {
    UITestDriver driver;
    auto textView = UITextView::create(CGRectMake(0, 0, 200, 80));
    textView->setFont(UIFont::systemFontOfSize(15));
    EXPECT_FALSE(Orvel::placeholder(*textView));
    Orvel::setPlaceholder(*textView, "请输入备注");
    // Setting a placeholder again must replace the text in the existing subview or swap that
    // subview, not stack a second one; the loop below counts them by tag.
    Orvel::setPlaceholder(*textView, "请输入车架号");
    int placeholders = 0;
    std::shared_ptr<UITextView> view;
    for (auto& subview : textView->subviews()) {
        if (subview->tag() == Orvel::PlaceholderTag) {
            ++placeholders;
            view = std::dynamic_pointer_cast<UITextView>(subview);
        }
    }
    ASSERT_EQ(placeholders, 1);
    ASSERT_TRUE(view);
    EXPECT_EQ(*Orvel::placeholder(*textView), "请输入车架号");
    EXPECT_FALSE(view->isEditable());
    // The placeholder covers the whole text view, so it must not take the touches meant for the
    // text view itself.
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->font(), UIFont::systemFontOfSize(15));
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 200, 80));

    textView->setText("x");
    // didTextChange brings the placeholder into line with the current text: hidden when there is
    // some, shown again when it is empty. The test calls it by hand after each setText.
    Orvel::didTextChange(*textView);
    EXPECT_TRUE(view->isHidden());
    textView->setText("");
    Orvel::didTextChange(*textView);
    EXPECT_FALSE(view->isHidden());

    EXPECT_FALSE(Orvel::shouldEndOnReturn(*textView, "a"));
    // Only a replacement that is exactly one newline counts as the return key; a longer text made
    // of newlines does not end editing.
    EXPECT_FALSE(Orvel::shouldEndOnReturn(*textView, "\n\n"));
    EXPECT_TRUE(Orvel::shouldEndOnReturn(*textView, "\n"));
}

// Logs touch phases in order of arrival. The overrides don't call the UIView versions, so nothing
// is passed further up from here.
class TouchRecorder : public UIView {
  public:
    void touchesBegan(const UITouchSet&, UIEvent*) override { events.push_back("began"); }
    void touchesMoved(const UITouchSet&, UIEvent*) override { events.push_back("moved"); }
    void touchesEnded(const UITouchSet&, UIEvent*) override { events.push_back("ended"); }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { events.push_back("cancelled"); }
    std::vector<std::string> events;
};

TEST_F(ViewExtensionsTest, ScrollViewHandsEveryTouchOnIncludingCancelledOnes) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    auto window = driver.showRootViewController(screen);
    auto behind = UIView::make<TouchRecorder>(CGRectMake(0, 0, 320, 400));
    screen->view()->addSubview(behind);
    auto scroll = WBScrollView::create(CGRectMake(0, 0, 320, 300));
    // The scroll view lies over the recorder at both touch points, so it is hit first and the
    // recorder sees only what is handed up to it.
    behind->addSubview(scroll);
    window->layoutIfNeeded();

    auto touch = window->beginTouch(CGPointMake(50, 50));
    window->moveTouch(touch, CGPointMake(50, 52));
    window->endTouch(touch);
    auto cancelled = window->beginTouch(CGPointMake(60, 60));
    window->cancelTouch(cancelled);
    EXPECT_EQ(behind->events, (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
}

TEST_F(ViewExtensionsTest, ScrollViewThatHandsTouchesOnStillScrolls) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    auto window = driver.showRootViewController(screen);
    auto behind = UIView::make<TouchRecorder>(CGRectMake(0, 0, 320, 400));
    screen->view()->addSubview(behind);
    auto plain = UIScrollView::create(CGRectMake(0, 0, 160, 300));
    auto handing = WBScrollView::create(CGRectMake(160, 0, 160, 300));
    // Both scroll views get the same size and content and sit side by side, so the plain one
    // serves as the yardstick for the other.
    for (const auto& scroll : std::vector<std::shared_ptr<UIScrollView>>{plain, handing}) {
        scroll->setContentSize(CGSizeMake(160, 1000));
        behind->addSubview(scroll);
    }
    window->layoutIfNeeded();

    // Each drag runs 100 points upwards through the middle of one scroll view, x 80 for the plain
    // one and x 240 for the one that hands touches on.
    driver.drag(CGPointMake(80, 250), CGPointMake(80, 150));
    driver.drag(CGPointMake(240, 250), CGPointMake(240, 150));
    // The content can scroll 1000 - 300 = 700 points, so the drag doesn't reach the end. The bound
    // of 50 leaves room for movement used up before scrolling starts, while the equality below
    // demands that handing touches on costs no distance.
    EXPECT_GT(plain->contentOffset().y, 50);
    EXPECT_EQ(handing->contentOffset().y, plain->contentOffset().y);
    // front() and back() are undefined on an empty vector, so this has to stop the test first. The
    // number of moves in between is left open.
    ASSERT_FALSE(behind->events.empty());
    EXPECT_EQ(behind->events.front(), "began");
    EXPECT_EQ(behind->events.back(), "ended");
}

} // namespace
