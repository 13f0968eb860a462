// The desktop's keys and wheel on screens, headless: what Escape and the wheel do
// depends on what is under way and under the pointer.
#include "Platform/Window/DesktopInput.h"
#include "Platform/Core/TimeZone.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class DesktopInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = UIViewController::create();
        navigation = UINavigationController::createWithRootViewController(root);
        driver.showRootViewController(navigation);
        form = UIViewController::create();
        form->setTitle("表单");
        field = UITextField::create(CGRectMake(20, 100, 280, 30));
        note = UITextView::create(CGRectMake(20, 140, 280, 80));
        form->view()->addSubview(field);
        form->view()->addSubview(note);
        // The form is the second screen on the stack, so that going back has somewhere to go.
        navigation->pushViewController(form, false);
        // Lets the clock run so that whatever the push started has settled before a test sends
        // input.
        driver.advance(1);
    }
    UITestDriver driver;
    DesktopInput input;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UIViewController> form;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UITextView> note;
};

} // namespace

TEST_F(DesktopInputTest, EscapeEndsEditingFirstAndOnlyThenGoesBack) {
    // The loop variable hides the fixture's member of the same name, so the desktop input is
    // reached through this. The casts give the two fields one common type for the list.
    for (auto input : {std::static_pointer_cast<UIView>(field), std::static_pointer_cast<UIView>(note)}) {
        ASSERT_TRUE(driver.tap(input));
        ASSERT_TRUE(input->isFirstResponder());
        ASSERT_TRUE(this->input.text("备注"));
        EXPECT_TRUE(this->input.key(DesktopInput::Key::Escape));
        // Gives the keyboard time to leave before its visibility is checked.
        driver.advance(1);
        EXPECT_FALSE(input->isFirstResponder());
        EXPECT_FALSE(UIKeyboard::shared().isVisible()) << "the keyboard stayed up";
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "Escape left the screen while editing";
    }
    EXPECT_EQ(field->text(), "备注");
    EXPECT_EQ(note->text(), "备注");

    // With nothing being edited Escape is the back button.
    EXPECT_TRUE(input.key(DesktopInput::Key::Escape));
    driver.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // False means the key was not used, so a caller can tell that Escape had nothing to do.
    EXPECT_FALSE(input.key(DesktopInput::Key::Escape)) << "the first screen has no back button";
}

TEST_F(DesktopInputTest, AWheelNotchOverAPickerTurnsTheWheelUnderThePointerOneRow) {
    // The default zone is shared by the whole process and is put back at the end of the test. The
    // checks in between are EXPECTs, which carry on after a failure. An ASSERT would return early
    // and leave the zone set for later tests.
    TimeZone::setDefault(*TimeZone::named("Asia/Shanghai"));
    auto picker = UIDatePicker::create(CGRectMake(0, 300, 320, UIDatePicker::DefaultHeight));
    picker->setDatePickerMode(UIDatePickerModeDate);
    picker->setDate(Calendar::gregorian().date(2014, 3, 10, 12));
    int changes = 0;
    picker->addAction([&](const auto&) { ++changes; }, UIControlEventValueChanged);
    form->view()->addSubview(picker);
    auto over = [&](UIDatePickerComponent wheel) {
        CGRect frame = picker->frameOfComponent(wheel);
        // The point is 50 below the wheel's middle, off the selected row, so a turn must count
        // anywhere over the wheel and still move one row from the selection. A null target gives
        // window coordinates.
        return picker->convertPointToView(CGPointMake(frame.midX(), frame.midY() + 50), nullptr);
    };
    struct Case {
        UIDatePickerComponent wheel;
        CGFloat notches;
        int year, month, day;
    };
    // A notch away from the user shows what lies above: the earlier value.
    const Case cases[] = {
        {UIDatePickerComponent::Month, -1, 2014, 4, 10},
        {UIDatePickerComponent::Month, 1, 2014, 3, 10},
        // One row a turn, however far the desktop says the wheel went.
        {UIDatePickerComponent::Day, -3, 2014, 3, 11},
        {UIDatePickerComponent::Year, 0.25, 2013, 3, 11},
    };
    int expectedChanges = 0;
    for (const auto& c : cases) {
        EXPECT_TRUE(input.wheel(over(c.wheel), 0, c.notches));
        auto got = picker->components();
        EXPECT_EQ(std::make_tuple(got.year, got.month, got.day), std::make_tuple(c.year, c.month, c.day))
            << "wheel " << static_cast<int>(c.wheel) << " turned by " << c.notches;
        // One turn sends one change event, even for three notches or a quarter of one.
        EXPECT_EQ(changes, ++expectedChanges);
    }
    // The amounts are sideways first, then up and down. With no vertical part the turn is reported
    // as unused and the date stays.
    EXPECT_FALSE(input.wheel(over(UIDatePickerComponent::Month), 1, 0)) << "a sideways turn moves no wheel";
    EXPECT_EQ(changes, expectedChanges);
    TimeZone::resetDefault();
}
