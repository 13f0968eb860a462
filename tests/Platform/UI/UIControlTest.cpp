/*
 * Tests buttons, text fields, text views, tap recognisers, labels and animated image views by
 * sending them touches, typing and clock time through the driver. The fixture shows a
 * ControlScreen as root view controller, and the tests that need touches or typing add their views
 * to its view. Handlers on that screen and small local delegates write to logs, and comparing a
 * log shows which callbacks ran, in what order and how often. Keyboard behaviour is followed
 * through the shared keyboard object and its notifications.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Serves both as the visible screen and as a target for actions, with handlers that take the
// sender, nothing, or a gesture recogniser.
struct ControlScreen : UIViewController {
    std::vector<std::string> log;
    void pressed(const std::shared_ptr<UIButton>& sender) {
        // The title goes into the log to tell buttons apart; a button without one logs an empty
        // name.
        log.push_back("pressed " + sender->currentTitle().value_or(""));
    }
    void changed() { log.push_back("changed"); }
    void tapped(UIGestureRecognizer&) { log.push_back("tapped"); }
};

} // namespace

class UIControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_shared<ControlScreen>();
        driver.showRootViewController(screen);
    }
    UITestDriver driver;
    std::shared_ptr<ControlScreen> screen;
};

TEST_F(UIControlTest, TapsReachTheActionsOfTheButtonUnderTheFinger) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(10, 100, 100, 40));
    button->setTitle("确定", UIControlStateNormal);
    button->addTarget(screen, &ControlScreen::pressed, UIControlEventTouchUpInside);
    std::vector<unsigned> events;
    // The state is read while the touch is down, which proves that the button is highlighted
    // before its touch-down actions run.
    button->addAction([&](const std::shared_ptr<UIControl>& sender) { events.push_back(sender->state()); },
                      UIControlEventTouchDown);
    screen->view()->addSubview(button);
    EXPECT_TRUE(driver.tapText("确定"));
    EXPECT_EQ(screen->log, std::vector<std::string>{"pressed 确定"});
    EXPECT_EQ(events, std::vector<unsigned>{UIControlStateHighlighted});
    // The highlight seen during the touch must be gone once the finger lifts.
    EXPECT_FALSE(button->isHighlighted());

    // Disabled: the tap falls through and no action runs.
    button->setEnabled(false);
    EXPECT_FALSE(driver.tap(button));
    EXPECT_EQ(screen->log.size(), 1u);
    button->setEnabled(true);

    // Covered by another view: the cover takes the tap.
    auto cover = UIView::create(CGRectMake(0, 0, 320, 568));
    // Added after the button, so it lies above it and covers it completely.
    screen->view()->addSubview(cover);
    EXPECT_FALSE(driver.tap(button));
    EXPECT_EQ(screen->log.size(), 1u);
}

TEST_F(UIControlTest, ActionsOfAFreedTargetAreSkipped) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // This target is in no view hierarchy, so the local pointer is its sole owner and resetting it
    // frees the object.
    auto target = std::make_shared<ControlScreen>();
    button->addTarget(target, &ControlScreen::changed, UIControlEventTouchUpInside);
    EXPECT_EQ(button->actionCount(UIControlEventTouchUpInside), 1u);
    std::weak_ptr<ControlScreen> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired()); // the button does not keep its target
    // The count leaves out the action whose target has gone, without anyone having removed it.
    EXPECT_EQ(button->actionCount(UIControlEventTouchUpInside), 0u);
    // Sending the event now must simply do nothing; getting past this call is the check.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

TEST_F(UIControlTest, ButtonStatesFallBackToNormal) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("A", UIControlStateNormal);
    button->setTitle("B", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    EXPECT_EQ(button->currentTitle(), "A");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "B");
    EXPECT_EQ(button->titleLabel()->text(), "B");
    // Both state bits are set here and no title exists for the pair.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "B"); // selected|highlighted falls back to selected
    button->setSelected(false);
    // Just the highlight is left, which has no title of its own, so the normal one applies.
    EXPECT_EQ(button->currentTitle(), "A");
    EXPECT_EQ(button->currentTitleColor(), UIColor::redColor());
    NSAttributedString attributed("待付款 3");
    // The range starts after the three Chinese characters and covers the space and the digit.
    attributed.addForegroundColor(UIColor::redColor(), NSMakeRange(3, 2));
    button->setAttributedTitle(attributed, UIControlStateNormal);
    button->setHighlighted(false);
    // The attributed title takes precedence over the plain "A" that is still set for the same
    // state.
    EXPECT_EQ(button->titleLabel()->attributedText(), attributed);
    // Custom buttons are laid out inside the content insets, image left of title.
    button->setFrame(CGRectMake(0, 0, 200, 44));
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 0));
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->layoutIfNeeded();
    // With no image in front of it, the title starts at the left inset, and a negative inset
    // pushes it outside the button's own bounds.
    EXPECT_EQ(button->titleLabel()->frame().origin.x, -10);
}

TEST_F(UIControlTest, TypingAsksTheDelegateAndSendsEditingChanged) {
    struct Delegate : UITextFieldDelegate {
        std::vector<std::string> log;
        bool shouldChangeCharactersInRange(UITextField& field, NSRange range,
                                           const std::string& text) override {
            // Logged before the decision, so refused text shows up here as well.
            log.push_back(std::to_string(range.location) + ":" + text);
            // The length is tested before the change, so a field of 99 units may still grow.
            return text != "x" && field.text().size() < 100;
        }
        bool textFieldShouldReturn(UITextField& field) override {
            log.push_back("return");
            // Giving up first responder here is what closes the keyboard when return is pressed.
            field.resignFirstResponder();
            return false;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto field = UITextField::create(CGRectMake(10, 100, 200, 30));
    field->setDelegate(delegate);
    field->setPlaceholder("请输入手机号");
    std::vector<std::string> changes;
    field->addAction(
        [&](const std::shared_ptr<UIControl>& sender) {
            // The cast holds because this action is attached to a text field and receives that
            // same control as sender.
            changes.push_back(std::static_pointer_cast<UITextField>(sender)->text());
        },
        UIControlEventEditingChanged);
    screen->view()->addSubview(field);

    std::vector<CGRect> shown;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        {}, UIKeyboardWillShowNotification,
        [&](const Notification& n) { shown.push_back(UIKeyboard::endFrameFromUserInfo(n.userInfo)); });
    driver.typeText(field, "1x3");
    EXPECT_EQ(field->text(), "13");
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "13"}));
    // Characters are offered one at a time. The "x" is refused at location 1, so the "3" is
    // offered at location 1 again, and editing-changed is sent for the two accepted characters
    // alone.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"0:1", "1:x", "1:3"}));
    // Stops the test if the count is wrong, as the next line indexes the list. Three typed
    // characters raise the keyboard just once.
    ASSERT_EQ(shown.size(), 1u);
    // The keyboard sits at the bottom edge of the 568-point screen, so its top is at 352.
    EXPECT_EQ(shown[0], CGRectMake(0, 568 - 216, 320, 216));
    EXPECT_TRUE(UIKeyboard::shared().isVisible());

    driver.pressReturn();
    EXPECT_EQ(delegate->log.back(), "return");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(UIKeyboard::shared().isVisible());

    driver.clearText(field);
    EXPECT_EQ(field->text(), "");
    // Clearing sends editing-changed too, with the text already empty when the action reads it.
    EXPECT_EQ(changes.back(), "");

    // Deleting takes the last character whole, also one of two UTF-16 units.
    driver.typeText(field, "a\xF0\x9F\x98\x80");
    // Drops the questions asked while typing, so that just the one for the deletion remains.
    delegate->log.clear();
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "a");
    // A deletion is put to the delegate as an empty replacement. It starts at location 1, right
    // after the "a", and not between the two units of the last character.
    EXPECT_EQ(delegate->log, std::vector<std::string>{"1:"});
}

TEST_F(UIControlTest, KeyboardCarriesTheInputAndAccessoryViews) {
    auto field = UITextField::create(CGRectMake(10, 100, 200, 30));
    auto picker = UIView::create(CGRectMake(0, 0, 320, 216));
    auto toolbar = UIView::create(CGRectMake(0, 0, 320, 44));
    auto done = UIButton::buttonWithType(UIButtonTypeCustom);
    done->setTitle("确定", UIControlStateNormal);
    // The right edge is at 276 + 44 = 320, flush with the toolbar.
    done->setFrame(CGRectMake(276, 0, 44, 44));
    done->addTarget(screen, &ControlScreen::pressed, UIControlEventTouchUpInside);
    toolbar->addSubview(done);
    field->setInputView(picker);
    field->setInputAccessoryView(toolbar);
    screen->view()->addSubview(field);
    // This field has neither an input view nor an accessory, so moving to it must bring back the
    // standard keyboard.
    auto second = UITextField::create(CGRectMake(10, 200, 200, 30));
    screen->view()->addSubview(second);

    int shows = 0, hides = 0;
    auto showObserver = NotificationCenter::defaultCenter().addObserver(
        {}, UIKeyboardWillShowNotification, [&](const Notification&) { ++shows; });
    auto hideObserver = NotificationCenter::defaultCenter().addObserver(
        {}, UIKeyboardWillHideNotification, [&](const Notification&) { ++hides; });
    EXPECT_TRUE(driver.tap(field));
    // The 216-point picker and the 44-point toolbar together make 260 points.
    EXPECT_EQ(UIKeyboard::shared().frame(), CGRectMake(0, 568 - 260, 320, 260));
    // Keyboard views live in a window of their own, not in the screen's view tree, yet a tap on
    // the toolbar button must still reach its target.
    EXPECT_EQ(UIKeyboard::shared().window()->className(), "UITextEffectsWindow");
    EXPECT_TRUE(driver.tapText("确定"));
    EXPECT_EQ(screen->log, std::vector<std::string>{"pressed 确定"});
    // Moving to another field keeps the keyboard up: will-show again, no will-hide.
    EXPECT_TRUE(driver.tap(second));
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(hides, 0);
    // Without the toolbar the height drops back to 216, which is why a second will-show is sent
    // although the keyboard never left.
    EXPECT_EQ(UIKeyboard::shared().frame(), CGRectMake(0, 568 - 216, 320, 216));
    screen->view()->endEditing(true);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
}

TEST_F(UIControlTest, TextViewsTypeLinesAndTellTheirDelegate) {
    struct Delegate : UITextViewDelegate {
        int changes = 0;
        void textViewDidChange(UITextView&) override { ++changes; }
        bool shouldChangeTextInRange(UITextView& view, NSRange, const std::string& text) override {
            // Return is used as "done": the view gives up first responder and the newline is
            // refused, so the text stays as it was.
            if (text == "\n") {
                view.resignFirstResponder();
                return false;
            }
            return true;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto view = UITextView::create(CGRectMake(10, 100, 200, 100));
    view->setDelegate(delegate);
    screen->view()->addSubview(view);
    driver.typeText(view, "备注");
    EXPECT_EQ(view->text(), "备注");
    // One change for each of the two characters typed.
    EXPECT_EQ(delegate->changes, 2);
    driver.pressReturn();
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(view->text(), "备注");
}

TEST_F(UIControlTest, TapRecognisersWaitForTheOnesTheyRequireToFail) {
    auto view = UIView::create(CGRectMake(0, 100, 320, 200));
    screen->view()->addSubview(view);
    auto single = UITapGestureRecognizer::create();
    auto twice = UITapGestureRecognizer::create();
    twice->setNumberOfTapsRequired(2);
    // Makes the single tap depend on the double one: it may fire just after the double tap has
    // been ruled out.
    single->requireGestureRecognizerToFail(twice);
    single->addTarget(screen, &ControlScreen::tapped);
    twice->addAction([&](UIGestureRecognizer&) { screen->log.push_back("double"); });
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    driver.tap(view);
    EXPECT_TRUE(screen->log.empty()); // waits for the double tap to fail
    // Once this interval has passed no second tap can count, so the double tap fails and the held
    // single tap fires.
    driver.advance(UITapGestureRecognizer::MultipleTapInterval);
    EXPECT_EQ(screen->log, std::vector<std::string>{"tapped"});

    screen->log.clear();
    driver.doubleTap(view);
    // Time passes after the double tap as well, so that a single tap wrongly left waiting would
    // show up in the log.
    driver.advance(1);
    EXPECT_EQ(screen->log, std::vector<std::string>{"double"});

    // A button inside a tappable view takes its own taps.
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("btn", UIControlStateNormal);
    button->setFrame(CGRectMake(0, 0, 50, 50));
    button->addTarget(screen, &ControlScreen::pressed, UIControlEventTouchUpInside);
    view->addSubview(button);
    screen->log.clear();
    driver.tap(button);
    // The same wait applies here: the view's single-tap recogniser would otherwise have had no
    // time to fire.
    driver.advance(1);
    EXPECT_EQ(screen->log, std::vector<std::string>{"pressed btn"});
}

TEST_F(UIControlTest, LabelsMeasureTheirText) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(10));
    label->setText("查询中 12");
    EXPECT_EQ(label->sizeThatFits(CGSizeZero), CGSizeMake(45, 12)); // 3 × 10 + 3 × 5
    // Zero lifts the limit on lines, so the label may wrap instead of staying on one line.
    label->setNumberOfLines(0);
    // The text is 45 points wide and must break at 30, which gives two lines of 12 points each.
    EXPECT_EQ(label->sizeThatFits(CGSizeMake(30, 0)), CGSizeMake(30, 24));
    label->setPreferredMaxLayoutWidth(30);
    // The intrinsic size is asked for without a width, so the preferred maximum set above decides
    // where the text wraps.
    EXPECT_EQ(label->intrinsicContentSize(), CGSizeMake(30, 24));
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, CGSizeMake(30, 24));
    // Labels let touches pass unless told otherwise.
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST_F(UIControlTest, ImageViewAnimationFollowsTheClock) {
    auto view = UIImageView::create(CGRectMake(0, 0, 10, 10));
    std::vector<std::shared_ptr<UIImage>> frames(4); // null images stand for frames here
    view->setAnimationImages(frames);
    view->setAnimationDuration(2);
    // One repeat makes the animation end by itself after the 2 seconds that one round of all four
    // frames takes.
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    // Just short of the full round the view must still report that it is animating.
    driver.advance(1.99);
    EXPECT_TRUE(view->isAnimating());
    driver.advance(0.01);
    EXPECT_FALSE(view->isAnimating());
}
