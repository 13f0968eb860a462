/*
 * Checks how instants, time zones and calendar fields convert into each other, mostly by comparing
 * seconds since 1970 with the wall clock of a named zone. Date holds the instant, TimeZone gives
 * the offset that applies at it, and Calendar combines the two to split dates into fields, build
 * them from fields and do arithmetic. The clock behind Date::now() and the default zone are shared
 * by the whole process, so a test that replaces one puts it back before it ends.
 */
#include "Platform/Core/Date.h"
#include "Platform/Core/Calendar.h"
#include "Platform/Core/TimeZone.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// An unknown name is recorded as a failure and UTC is used instead, so the test carries on without
// dereferencing an empty result.
TimeZone zone(const char* identifier) {
    auto found = TimeZone::named(identifier);
    EXPECT_TRUE(found) << identifier;
    return found.value_or(TimeZone::utc());
}

class DateTest : public ::testing::Test {
  protected:
};

TEST_F(DateTest, NowIsTheWallClockUnlessATestProvidesIt) {
    using namespace std::chrono;
    const double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    // The five seconds allow for the time that passes between the two readings; the same wall
    // value is used again at the end of the test.
    EXPECT_NEAR(Date::now().timeIntervalSince1970(), wall, 5.0);

    double fake = 1433149199.0;
    // The provider captures the local variable by reference, so changing it moves the clock. It
    // has to be removed before the variable goes out of scope, which the empty function below does
    // by bringing back the real clock.
    Date::setNowProvider([&] { return fake; });
    EXPECT_EQ(Date::now(), Date(1433149199.0));
    fake += 1;
    EXPECT_EQ(Date::now().timeIntervalSinceDate(Date(1433149199.0)), 1.0);
    Date::setNowProvider({});
    EXPECT_NEAR(Date::now().timeIntervalSince1970(), wall, 5.0);
}

TEST_F(DateTest, ZonesAnswerTheirOffsetIncludingDaylightSaving) {
    EXPECT_FALSE(TimeZone::named("Nowhere/Atlantis"));
    EXPECT_FALSE(TimeZone::named(""));
    EXPECT_EQ(zone("Asia/Shanghai").secondsFromGMT(Date(1700000000)), 8 * 3600);
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(Date(1700000000)), 0);

    const TimeZone newYork = zone("America/New_York");
    EXPECT_EQ(newYork.secondsFromGMT(Date(1720000000)), -4 * 3600); // July
    EXPECT_TRUE(newYork.isDaylightSavingTime(Date(1720000000)));
    EXPECT_EQ(newYork.secondsFromGMT(Date(1700000000)), -5 * 3600); // November
    EXPECT_FALSE(newYork.isDaylightSavingTime(Date(1700000000)));

    // The sign covers hours and minutes together: -16200 seconds is four and a half hours behind,
    // written GMT-04:30.
    const TimeZone fixed = TimeZone::forSecondsFromGMT(-(4 * 3600 + 30 * 60));
    EXPECT_EQ(fixed.identifier(), "GMT-04:30");
    EXPECT_EQ(fixed.secondsFromGMT(Date(0)), -(4 * 3600 + 30 * 60));
    EXPECT_EQ(TimeZone::forSecondsFromGMT(8 * 3600).identifier(), "GMT+08:00");
    EXPECT_FALSE(TimeZone::system().identifier().empty());
}

TEST_F(DateTest, TheDeviceZoneIsInjectable) {
    TimeZone::setDefault(zone("Asia/Shanghai"));
    EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "Asia/Shanghai");
    // The instant is 22:13:20 UTC, so eight hours ahead it is 06:13 on the next day. The calendar
    // is made after the zone is set and picks it up.
    EXPECT_EQ(Calendar::gregorian().components(Date(1700000000)).hour, 6);
    TimeZone::setDefault(TimeZone::utc());
    EXPECT_EQ(Calendar::gregorian().components(Date(1700000000)).hour, 22);
    // Dropping the override keeps later tests in this process on the system zone.
    TimeZone::resetDefault();
    EXPECT_EQ(TimeZone::defaultTimeZone(), TimeZone::system());
}

TEST_F(DateTest, ComponentsOfADateInAZone) {
    // Weekdays count from Sunday as 1. One instant can fall on two days: 1700000000 is Tuesday the
    // 14th in UTC and Wednesday the 15th in Shanghai. Times before 1970 round down, so -0.25 is
    // 23:59:59 of the day before plus 750000000 nanoseconds, not a negative fraction.
    struct Case {
        const char* zone;
        double seconds;
        DateComponents expected;
    };
    // era, year, month, day, hour, minute, second, nanosecond, weekday, weekOfYear, weekOfMonth
    const Case cases[] = {
        {"UTC", 1700000000, {1, 2023, 11, 14, 22, 13, 20, 0, 3, 46, 3}},
        {"Asia/Shanghai", 1700000000, {1, 2023, 11, 15, 6, 13, 20, 0, 4, 46, 3}},
        {"UTC", 1.5, {1, 1970, 1, 1, 0, 0, 1, 500000000, 5, 1, 1}},
        {"UTC", -0.25, {1, 1969, 12, 31, 23, 59, 59, 750000000, 4, 1, 5}},
        // 28 December 2014 is a Sunday in the week of 1 January 2015: week 1.
        {"UTC", 1419724800, {1, 2014, 12, 28, 0, 0, 0, 0, 1, 1, 5}},
        {"Asia/Shanghai", 1433149199, {1, 2015, 6, 1, 16, 59, 59, 0, 2, 23, 1}},
        {"Asia/Shanghai", 1433149200, {1, 2015, 6, 1, 17, 0, 0, 0, 2, 23, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        const DateComponents got = Calendar(zone(c.zone)).components(Date(c.seconds));
        const DateComponents& want = c.expected;
        EXPECT_EQ(got.era, want.era);
        EXPECT_EQ(got.year, want.year);
        EXPECT_EQ(got.month, want.month);
        EXPECT_EQ(got.day, want.day);
        EXPECT_EQ(got.hour, want.hour);
        EXPECT_EQ(got.minute, want.minute);
        EXPECT_EQ(got.second, want.second);
        EXPECT_EQ(got.nanosecond, want.nanosecond);
        EXPECT_EQ(got.weekday, want.weekday);
        EXPECT_EQ(got.weekOfYear, want.weekOfYear);
        EXPECT_EQ(got.weekOfMonth, want.weekOfMonth);
    }
}

TEST_F(DateTest, DatesFromFieldsCarryOutOfRangeValuesAndBridgeDaylightSavingChanges) {
    const Calendar shanghai(zone("Asia/Shanghai"));
    EXPECT_EQ(shanghai.date(2023, 11, 15, 6, 13, 20), Date(1700000000));
    EXPECT_EQ(shanghai.date(2023, 11, 15, 6, 13, 20.25), Date(1700000000.25));
    EXPECT_EQ(shanghai.date(2024, 3, 0), shanghai.date(2024, 2, 29))
        << "day 0 is the last of the month before";
    EXPECT_EQ(shanghai.date(2023, 13, 1), shanghai.date(2024, 1, 1));
    // Counting back from day 0, which is 29 February, day -4 is the 25th.
    EXPECT_EQ(shanghai.date(2024, 3, 2 - 6), shanghai.date(2024, 2, 25));
    // Hour 25 and second -1 carry together: 24:59:59 on 1 January is 00:59:59 on the 2nd.
    EXPECT_EQ(shanghai.date(2024, 1, 1, 25, 0, -1), shanghai.date(2024, 1, 2, 0, 59, 59));

    const Calendar newYork(zone("America/New_York"));
    // The expected instant is 07:30 UTC, which is 02:30 read with the offset of -5 hours in force
    // before the change.
    EXPECT_EQ(newYork.date(2024, 3, 10, 2, 30), Date(1710055800)) << "a skipped 02:30 becomes 03:30";
    EXPECT_EQ(newYork.components(Date(1710055800)).hour, 3);
    // The second 01:30 comes 3600 seconds later, at 1730615400.
    EXPECT_EQ(newYork.date(2024, 11, 3, 1, 30), Date(1730611800))
        << "a repeated 01:30 is its first occurrence";

    const Calendar saoPaulo(zone("America/Sao_Paulo"));
    // The argument is 06:00 local time, five hours after the day's first instant.
    EXPECT_EQ(saoPaulo.startOfDay(Date(1541300400 + 5 * 3600)), Date(1541300400))
        << "a day whose midnight is skipped starts at 01:00";
}

TEST_F(DateTest, CalendarArithmetic) {
    const Calendar newYork(zone("America/New_York"));
    const Date beforeChange = newYork.date(2024, 3, 9, 12, 0, 0.5);
    EXPECT_EQ(newYork.dateByAddingDays(beforeChange, 1), newYork.date(2024, 3, 10, 12, 0, 0.5))
        << "a day later keeps the wall clock time across the change";
    // The clocks go forward in between, so the same wall clock time comes after 23 hours, not 24.
    EXPECT_EQ(newYork.dateByAddingDays(beforeChange, 1).timeIntervalSinceDate(beforeChange), 23 * 3600);
    // A day the target month lacks becomes its last day: the 31st turns into 28 February in 2023
    // and into the 29th in the leap year 2024.
    EXPECT_EQ(newYork.dateByAddingMonths(newYork.date(2023, 1, 31, 8), 1), newYork.date(2023, 2, 28, 8));
    EXPECT_EQ(newYork.dateByAddingMonths(newYork.date(2024, 3, 31, 8), -1), newYork.date(2024, 2, 29, 8));
    EXPECT_EQ(newYork.dateByAddingMonths(newYork.date(2024, 1, 15), 12), newYork.date(2025, 1, 15));

    EXPECT_EQ(newYork.startOfDay(Date(1710086400)), newYork.date(2024, 3, 10));
    // Midnights are counted, not elapsed hours: two minutes across midnight make one day.
    EXPECT_EQ(newYork.daysBetween(newYork.date(2024, 3, 9, 23, 59), newYork.date(2024, 3, 10, 0, 1)), 1);
    EXPECT_EQ(newYork.daysBetween(newYork.date(2024, 3, 12, 1), newYork.date(2024, 3, 9, 23)), -3);
    // One day leads to 1 January 2024, and the leap year adds 366.
    EXPECT_EQ(newYork.daysBetween(newYork.date(2023, 12, 31), newYork.date(2025, 1, 1)), 367);
    EXPECT_TRUE(
        newYork.isDateInSameDay(newYork.date(2024, 3, 10, 0, 0), newYork.date(2024, 3, 10, 23, 59, 59)));
    EXPECT_FALSE(newYork.isDateInSameDay(newYork.date(2024, 3, 10), newYork.date(2024, 3, 11)));
}

TEST_F(DateTest, WeeksFollowTheConfiguredFirstWeekday) {
    Calendar calendar(TimeZone::utc());
    const Date sunday = calendar.date(2015, 1, 4);
    // 1 January 2015 is a Thursday. With weeks starting on Sunday, the first ends on Saturday the
    // 3rd, so the 4th is in the second.
    EXPECT_EQ(calendar.components(sunday).weekOfMonth, 2);
    calendar.setFirstWeekday(2);
    EXPECT_EQ(calendar.components(sunday).weekOfMonth, 1) << "with Monday first, Sunday ends the first week";
    calendar.setMinimumDaysInFirstWeek(4);
    // 1 January 2016 is a Friday, so its Monday-based week has three days in the new year. That is
    // fewer than the four required, and the week stays the 53rd of 2015.
    EXPECT_EQ(calendar.components(calendar.date(2016, 1, 1)).weekOfYear, 53);
}

} // namespace
