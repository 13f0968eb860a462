/*
 * Checks how a date picker combines its year, month and day wheels into one date that stays within
 * optional limits, and when it reports a change. The fixture fixes the time zone, shows the picker
 * in date mode and counts value-changed events. Turning or tapping a wheel sends an event, while
 * setting the date or a limit in code does not. The cases in each table run on the same picker, so
 * each starts from the date the one before it left, and their order matters.
 */
#include "Platform/UI/UIDatePicker.h"
#include "Platform/Core/TimeZone.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class UIDatePickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dates are moments while the expectations are calendar days, so the zone is pinned to get
        // the same days on any machine. This changes the default for the whole process.
        TimeZone::setDefault(*TimeZone::named("Asia/Shanghai"));
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        picker = UIDatePicker::create(CGRectMake(0, 300, 320, UIDatePicker::DefaultHeight));
        picker->setDatePickerMode(UIDatePickerModeDate);
        // Counts events sent by the control, which lets tests tell a user's turn from a change
        // made in code.
        picker->addAction([this](const auto&) { ++changes; }, UIControlEventValueChanged);
        screen->view()->addSubview(picker);
    }

    static Date at(int year, int month, int day, int hour = 0) {
        return Calendar::gregorian().date(year, month, day, hour);
    }
    // Cuts the picker's value down to the calendar day, leaving the hour out of the comparison.
    std::tuple<int, int, int> ymd() const {
        auto c = picker->components();
        return {c.year, c.month, c.day};
    }

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIDatePicker> picker;
    int changes = 0;
};

} // namespace

TEST_F(UIDatePickerTest, SpinningIsHeldWithinTheMinimumAndMaximum) {
    picker->setMinimumDate(at(2012, 1, 1));
    picker->setMaximumDate(at(2015, 6, 15, 12));
    picker->setDate(at(2014, 3, 31, 10));
    // Setting both limits and the date in code has sent nothing.
    EXPECT_EQ(changes, 0);
    struct Case {
        UIDatePickerComponent wheel;
        int rows;
        std::tuple<int, int, int> expected;
    };
    const Case cases[] = {
        // April has no 31st: the day is cut to the month's last.
        {UIDatePickerComponent::Month, 1, {2014, 4, 30}},
        // Past the maximum the picker comes back to it.
        {UIDatePickerComponent::Year, 5, {2015, 6, 15}},
        {UIDatePickerComponent::Month, -1, {2015, 5, 15}},
        // Before the minimum it comes back to that.
        {UIDatePickerComponent::Year, -10, {2012, 1, 1}},
        // Days go round within their month.
        {UIDatePickerComponent::Day, -1, {2012, 1, 31}},
    };
    int expectedChanges = 0;
    for (const auto& c : cases) {
        // From 31 March 2014, one month on gives 30 April. Five years on would be 2019, so the
        // maximum of 15 June 2015 applies; a month back is 15 May, and ten years back falls before
        // the minimum, giving 1 January 2012.
        driver.spinDatePicker(picker, c.wheel, c.rows);
        EXPECT_EQ(ymd(), c.expected) << "after turning wheel " << static_cast<int>(c.wheel) << " by "
                                     << c.rows;
        // A turn counts as one change even when a limit overrides the result.
        EXPECT_EQ(changes, ++expectedChanges);
    }
    EXPECT_GE(picker->date(), *picker->minimumDate());
    // The limits reached: the exact moments, not just the days.
    picker->spin(UIDatePickerComponent::Year, 9);
    // Nine years after January 2012 lies past the maximum, so the picker takes over its noon hour
    // as well.
    EXPECT_EQ(picker->date(), at(2015, 6, 15, 12));
    // The wheels show the chosen values in the middle.
    EXPECT_NE(driver.viewWithText("2015年"), nullptr);
    // The picker has to show the limited value, not the one the wheel was turned to.
    EXPECT_NE(driver.viewWithText("6月"), nullptr);
}

TEST_F(UIDatePickerTest, NewLimitsMoveTheDateWithoutAnEvent) {
    picker->setDate(at(2010, 5, 20));
    picker->setMinimumDate(at(2011, 1, 1));
    // The date lay before the new minimum and is moved onto it at once.
    EXPECT_EQ(picker->date(), at(2011, 1, 1));
    // Taking the minimum away is needed here, since the maximum set next is earlier than it.
    picker->setMinimumDate(std::nullopt);
    picker->setDate(at(2012, 2, 2));
    picker->setMaximumDate(at(2010, 12, 31));
    EXPECT_EQ(picker->date(), at(2010, 12, 31));
    picker->setDate(at(2030, 1, 1));
    // A date set in code is held to the limits just like one turned by hand.
    EXPECT_EQ(picker->date(), at(2010, 12, 31));
    EXPECT_EQ(changes, 0);
}

TEST_F(UIDatePickerTest, ATapOnARowTurnsItsWheelToThatRow) {
    picker->setDate(at(2014, 3, 10));
    struct Case {
        UIDatePickerComponent wheel;
        int rowsFromMiddle;
        std::tuple<int, int, int> expected;
        // A running total over the table, not the number for this one tap.
        int changes;
    };
    const Case cases[] = {
        {UIDatePickerComponent::Month, 1, {2014, 4, 10}, 1},
        {UIDatePickerComponent::Day, -2, {2014, 4, 8}, 2},
        {UIDatePickerComponent::Year, 2, {2016, 4, 8}, 3},
        // The middle row is the chosen one already: nothing turns, nothing is sent.
        {UIDatePickerComponent::Month, 0, {2016, 4, 8}, 3},
    };
    for (const auto& c : cases) {
        CGRect wheel = picker->frameOfComponent(c.wheel);
        // Aims at the middle of a row: the wheel's centre plus a whole number of row heights,
        // where negative rows lie above and positive ones below.
        CGPoint row = CGPointMake(wheel.midX(), wheel.midY() + c.rowsFromMiddle * UIDatePicker::RowHeight);
        // The row is computed in the picker's coordinates, but the tap needs the window's; passing
        // no view asks for those.
        ASSERT_TRUE(driver.tapAt(picker->convertPointToView(row, nullptr)));
        EXPECT_EQ(ymd(), c.expected) << "a tap " << c.rowsFromMiddle << " rows from the middle of wheel "
                                     << static_cast<int>(c.wheel);
        EXPECT_EQ(changes, c.changes);
    }
}
