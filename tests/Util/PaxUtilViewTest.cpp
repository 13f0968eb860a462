/*
 * Exercises the PaxUtil view helpers on a real view tree. The gesture and focus tests build their
 * views by hand, show them through the fixture's driver, then tap or type and look at what the
 * helper answered. Tap counts are read after the driver has advanced, so that a recognizer waiting
 * for a further tap has settled. The dialling test needs no views and reads its result from the
 * shared application object.
 */
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Util/PaxUtil.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class PaxUtilViewTest : public ::testing::Test {
  protected:
    UITestDriver driver;
};

// Derives from the delegate interface because the recognizer made for a target also reports that
// target as its delegate, which the first test compares.
struct TapCounter : UIGestureRecognizerDelegate {
    int taps = 0;
    void tapped(UIGestureRecognizer&) { ++taps; }
};

TEST_F(PaxUtilViewTest, TapGestureCallsItsTarget) {
    auto controller = UIViewController::create();
    driver.showRootViewController(controller);
    auto area = UIView::create({{0, 100}, {100, 100}});
    controller->view()->addSubview(area);
    auto counter = std::make_shared<TapCounter>();

    auto single = PaxUtil::addTagGesture(counter, &TapCounter::tapped, area);
    EXPECT_EQ(single->numberOfTapsRequired(), 1);
    EXPECT_FALSE(single->cancelsTouchesInView());
    EXPECT_EQ(single->delegate(), counter);
    EXPECT_TRUE(driver.tap(area));
    driver.advance(1);
    EXPECT_EQ(counter->taps, 1);

    auto other = UIView::create({{0, 300}, {100, 100}});
    controller->view()->addSubview(other);
    auto twice = std::make_shared<TapCounter>();
    PaxUtil::addTagGesture(twice, &TapCounter::tapped, other, 2);
    driver.tap(other);
    // Letting the time pass here keeps this lone tap from pairing with the double tap that
    // follows.
    driver.advance(1);
    EXPECT_EQ(twice->taps, 0);
    driver.doubleTap(other);
    driver.advance(1);
    EXPECT_EQ(twice->taps, 1);
}

TEST_F(PaxUtilViewTest, FocusedInputIsFoundButNotInsideButtonsOrImages) {
    auto controller = UIViewController::create();
    driver.showRootViewController(controller);
    auto root = controller->view();
    auto form = UIView::create({{0, 0}, {320, 400}});
    auto field = UITextField::create({{10, 10}, {200, 30}});
    auto notes = UITextView::create({{10, 50}, {200, 60}});
    auto button = UIButton::create({{10, 120}, {200, 40}});
    auto hiddenField = UITextField::create({{0, 0}, {100, 30}});
    // Gives the search a field it has to miss: it sits under root like the others, but with a
    // button in between.
    button->addSubview(hiddenField);
    form->addSubview(button);
    form->addSubview(field);
    form->addSubview(notes);
    root->addSubview(form);

    EXPECT_FALSE(PaxUtil::findFocusInputView(root));
    driver.typeText(field, "京A");
    EXPECT_EQ(PaxUtil::findFocusInputView(root), field);
    driver.typeText(notes, "x");
    EXPECT_EQ(PaxUtil::findFocusInputView(root), notes);
    EXPECT_FALSE(PaxUtil::findFocusInputView(button));
    // Asserted, because without real focus the search below would find nothing for the wrong
    // reason and still pass.
    ASSERT_TRUE(hiddenField->becomeFirstResponder());
    EXPECT_FALSE(PaxUtil::findFocusInputView(root)); // inside a button: never searched

    EXPECT_FALSE(PaxUtil::checkCanGoOn(*button));
    EXPECT_FALSE(PaxUtil::checkCanGoOn(*UIImageView::create()));
    EXPECT_TRUE(PaxUtil::checkCanGoOn(*form));
    EXPECT_TRUE(PaxUtil::checkCanGoOn(*field));
}

TEST_F(PaxUtilViewTest, CallPhoneDialsTheNumber) {
    PaxUtil::callPhoneWithNumber("4000000000");
    auto dialled = UIApplication::sharedApplication()->dialledNumbers();
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_EQ(dialled.front(), "4000000000");
}

} // namespace
