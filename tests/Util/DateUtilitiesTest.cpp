/*
 * Checks the date helpers for calendar fields, text patterns, timestamps, starts of periods, day
 * comparisons and durations. Results depend on two pieces of global state, the default time zone
 * and the provider of the current time, which the fixture's helpers replace with fixed values. A
 * test sets the zone first, then builds wall-clock dates in it, and sets the current time before
 * asking about today or this week. Many cases sit right at a boundary, where a calendar answer
 * differs from one computed from elapsed seconds.
 */
#include "Platform/Core/Calendar.h"
#include "Platform/Core/Date.h"
#include "Platform/Core/TimeZone.h"
#include "Util/NSDate+DateCompare.h"
#include "Util/NSDate+DateStringIO.h"
#include "Util/NSDate+Dates.h"
#include "Util/NSDate+Orvel.h"
#include "Util/NSDate+VXExtend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The zone and time set through these helpers are not put back after a test, so a test must set
// whichever of them it relies on.
class DateUtilitiesTest : public ::testing::Test {
  protected:
    static void useZone(const char* identifier) {
        auto zone = TimeZone::named(identifier);
        ASSERT_TRUE(zone) << identifier;
        TimeZone::setDefault(*zone);
    }
    static void setNow(Date date) {
        // Captures the seconds by value, so the clock stands still until the next setNow.
        Date::setNowProvider([seconds = date.timeIntervalSince1970()] { return seconds; });
    }
    // A wall-clock time in the device's zone.
    static Date local(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
        return Calendar::gregorian().date(year, month, day, hour, minute, second);
    }
};

TEST_F(DateUtilitiesTest, HourFollowsTheDeviceZone) {
    for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
        useZone(zone);
        Date before = VXExtend::dateByYear(2015, 6, 18, 16, 59, 59);
        EXPECT_EQ(VXExtend::hour(before), 16) << zone;
        EXPECT_EQ(VXExtend::hour(before.addingTimeInterval(1)), 17) << zone;
        EXPECT_EQ(DateStringIO::toString(before), "2015-06-18 16:59:59") << zone;
        EXPECT_EQ(DateStringIO::toString(before, "yyyy-MM"), "2015-06") << zone;
    }
    // The same moment read in the two zones.
    useZone("Asia/Shanghai");
    Date moment = VXExtend::dateByYear(2015, 6, 18, 16, 59, 59);
    useZone("America/New_York");
    // 16:59:59 in Shanghai (UTC+8) is 08:59:59 UTC, and New York is at UTC-4 in June, which gives
    // 04:59:59.
    EXPECT_EQ(VXExtend::hour(moment), 4);
    EXPECT_EQ(DateStringIO::toString(moment), "2015-06-18 04:59:59");
}

TEST_F(DateUtilitiesTest, FieldsAndUnits) {
    useZone("Asia/Shanghai");
    Date date = local(2015, 3, 1, 10, 20, 30); // a Sunday
    EXPECT_EQ(VXExtend::year(date), 2015);
    EXPECT_EQ(VXExtend::month(date), 3);
    EXPECT_EQ(VXExtend::day(date), 1);
    EXPECT_EQ(VXExtend::minute(date), 20);
    EXPECT_EQ(VXExtend::second(date), 30);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(VXExtend::weekDay(date), 1);
    EXPECT_EQ(VXExtend::week(date), VXExtend::weekOfYear(date));
    // Weeks begin on Sunday here, and the one holding 1 January is week 1. In 2015 week 2 begins
    // on 4 January, and 1 March is 56 days later, hence week 10.
    EXPECT_EQ(VXExtend::weekOfYear(date), 10);
    EXPECT_EQ(VXExtend::weekOfMonth(date), 1);
    EXPECT_EQ(VXExtend::calendarUnit(date, 2), 0);
    EXPECT_EQ(VXExtend::calendarUnit(date, 1024), 0);
    EXPECT_EQ(VXExtend::calendarUnit(date, 256), VXExtend::calendarUnit(date, 8192));
    EXPECT_EQ(DateStringIO::toString(VXExtend::addMonth(date, -1)), "2015-02-01 10:20:30");
    EXPECT_EQ(DateStringIO::toString(VXExtend::addDay(date, -1)), "2015-02-28 10:20:30");
    // Fields out of range roll over instead of failing: 29 February 2015 becomes 1 March, and hour
    // 25 moves on to 01:00 on the 2nd.
    EXPECT_EQ(DateStringIO::toString(VXExtend::dateByYear(2015, 2, 29, 25, 0, 0)), "2015-03-02 01:00:00");

    auto gregorian = Orvel::getGregorianDate(date.addingTimeInterval(0.25));
    EXPECT_EQ(gregorian.year, 2015);
    EXPECT_EQ(gregorian.month, 3);
    EXPECT_EQ(gregorian.hour, 10);
    EXPECT_DOUBLE_EQ(gregorian.second, 30.25);
}

TEST_F(DateUtilitiesTest, PatternsWriteAndReadText) {
    useZone("Asia/Shanghai");
    Date epoch(1.5);
    EXPECT_EQ(DateStringIO::toStringWithMS(epoch), "1970-01-01 08:00:01.500");
    EXPECT_EQ(DateStringIO::toStringWithDate(epoch), "1970-01-01");
    EXPECT_EQ(DateStringIO::toStringWithTime(epoch), "08:00");
    EXPECT_EQ(DateStringIO::toStringWithDateTime(epoch), "1970-01-01 08:00");
    EXPECT_EQ(DateStringIO::toString(epoch, "yyyy年MM月dd日"), "1970年01月01日");
    // 1970 has 365 days, so this many seconds reach 1 January 1971.
    EXPECT_EQ(DateStringIO::getDateTimeSince1970(86400 * 365), "1971-01-01");
    // As a double 1.001 lies slightly below its written value, so cutting off the fraction instead
    // of rounding could print .000.
    EXPECT_EQ(DateStringIO::toStringWithMS(Date(1.001)), "1970-01-01 08:00:01.001");
    useZone("America/New_York");
    EXPECT_EQ(DateStringIO::toString(epoch), "1969-12-31 19:00:01");

    auto parsed = DateStringIO::dateFromFormatedString("2015-06-18 16:59:59");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, local(2015, 6, 18, 16, 59, 59));
    auto month = DateStringIO::dateFromFormatedString("2015-06", "yyyy-MM");
    ASSERT_TRUE(month);
    // Fields the pattern leaves out take their lowest value: the first day, at 00:00.
    EXPECT_EQ(*month, local(2015, 6, 1));
    // The whole text must fit the default pattern, so a missing time or trailing text fails.
    // Unlike dateByYear, parsing refuses 30 February rather than rolling it over.
    for (const char* bad : {"", "2015-02-30 00:00:00", "2015-06-18", "2015-06-18 16:59:59 junk", "昨天"})
        EXPECT_FALSE(DateStringIO::dateFromFormatedString(bad)) << bad;
}

TEST_F(DateUtilitiesTest, EachThreadHasItsOwnPattern) {
    useZone("UTC");
    // Atomic because both threads may add to it. Each thread repeats its own pattern 300 times, so
    // a pattern leaking from one to the other would show up as wrong text.
    std::atomic<int> wrong{0};
    auto run = [&](const char* pattern, const char* expected) {
        for (int i = 0; i < 300; ++i)
            if (DateStringIO::toString(Date(0), pattern) != expected)
                ++wrong;
    };
    std::thread a(run, "yyyy-MM-dd", "1970-01-01");
    std::thread b(run, "HH:mm", "00:00");
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(DateUtilitiesTest, TimestampsAreWholeMilliseconds) {
    EXPECT_EQ(Orvel::timestamp(Date(1.5)), "1500");
    EXPECT_EQ(Orvel::timestamp(Date(0)), "0");
    EXPECT_EQ(Orvel::timestamp(Date(-1.5)), "-1500");
    EXPECT_EQ(Orvel::dataByTimestamp(Value("1500")), Date(1.5));
    EXPECT_EQ(Orvel::dataByTimestamp(Value(1500)), Date(1.5));
    setNow(Date(2.25));
    EXPECT_EQ(Dates::timestampSince1970(), "2250");
    EXPECT_DOUBLE_EQ(Orvel::currentTimestamp(), 2250);
    useZone("Asia/Shanghai");
    // This result is shifted by the zone's offset, 8 hours here, and is no longer the true moment.
    // Formatting it in the same zone would add the offset twice.
    EXPECT_EQ(Orvel::localDate(), Date(2.25 + 8 * 3600));
}

TEST_F(DateUtilitiesTest, StartsOfTodayWeekAndMonth) {
    useZone("Asia/Shanghai");
    Date sunday = local(2015, 6, 21, 10);
    setNow(sunday);
    EXPECT_EQ(Dates::todayStartDate(), local(2015, 6, 21));
    // These weeks run from Monday to Sunday, so Sunday the 21st belongs to the week of the 15th.
    // The week numbers tested above start on Sunday instead.
    EXPECT_EQ(Dates::WeekStartDateWithToday(), local(2015, 6, 15));
    // The end is the 00:00 at which Sunday begins, and that moment itself still counts as this
    // week.
    EXPECT_EQ(Dates::WeekEndDateWithToday(), local(2015, 6, 21));
    EXPECT_FALSE(DateCompare::isThisWeek(sunday)); // after the week's last 00:00
    EXPECT_TRUE(DateCompare::isThisWeek(local(2015, 6, 21)));
    EXPECT_TRUE(DateCompare::isThisWeek(local(2015, 6, 17, 23)));
    EXPECT_FALSE(DateCompare::isThisWeek(local(2015, 6, 14, 23)));
    EXPECT_EQ(Dates::MonthStartDateWithToday(), local(2015, 6, 1));
    EXPECT_EQ(Orvel::YearStarDateWithTodat(), local(2015, 1, 1));
    EXPECT_EQ(Dates::timestampForTodayStart(), Orvel::timestamp(local(2015, 6, 21)));
    EXPECT_EQ(Orvel::timestampforNowStart(), Dates::timestampForTodayStart());

    // A Monday in early March: the week started in February.
    setNow(local(2015, 3, 2, 9));
    EXPECT_EQ(Dates::WeekStartDateWithToday(), local(2015, 3, 2));
    setNow(local(2015, 3, 1, 9));
    // 1 March is a Sunday, so its week reaches six days back across the month boundary to 23
    // February.
    EXPECT_EQ(Dates::WeekStartDateWithToday(), local(2015, 2, 23));
    EXPECT_EQ(Dates::dateStr(Dates::WeekStartDateWithToday()), "2015-02-23 00:00:00");
}

TEST_F(DateUtilitiesTest, StartOfADayWithoutMidnight) {
    // Clocks went from 00:00 straight to 01:00 on this day.
    useZone("America/Sao_Paulo");
    setNow(local(2014, 10, 19, 12));
    // The day's first moment has to come from the calendar. Taking 12 hours off noon would land at
    // 23:00 on the 18th, since only 11 hours of this day have passed.
    EXPECT_EQ(DateStringIO::toString(Dates::todayStartDate()), "2014-10-19 01:00:00");
    setNow(local(2014, 10, 1, 12));
    EXPECT_EQ(DateStringIO::toString(Dates::MonthStartDateWithToday()), "2014-10-01 00:00:00");
}

TEST_F(DateUtilitiesTest, DayComparisons) {
    useZone("Asia/Shanghai");
    // At 00:30, yesterday's 23:59 is only 31 minutes ago, so these checks must compare calendar
    // days rather than elapsed time.
    setNow(local(2015, 6, 18, 0, 30));
    EXPECT_TRUE(DateCompare::isToDay(local(2015, 6, 18, 23, 59)));
    EXPECT_TRUE(DateCompare::isYesterday(local(2015, 6, 17, 23, 59)));
    EXPECT_FALSE(DateCompare::isYesterday(local(2015, 6, 18)));
    // Only 26 hours lie between the two, yet two midnights are crossed, so the answer is 2. Below,
    // a single hour back across midnight gives -1.
    EXPECT_EQ(DateCompare::dayBetweenWithDate(local(2015, 6, 18, 23), local(2015, 6, 20, 1)), 2);
    EXPECT_EQ(DateCompare::dayBetweenWithDate(local(2015, 6, 18), local(2015, 6, 17, 23)), -1);
    EXPECT_TRUE(DateCompare::isSameDayWithDate(local(2015, 6, 18), local(2015, 6, 18, 23, 59, 59)));
    EXPECT_TRUE(DateCompare::isEarlier(Date(1), Date(2)));
    EXPECT_FALSE(DateCompare::isEarlier(Date(2), Date(2)));
}

TEST(DurationTest, DurationsAsText) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are dropped but the sign stays: 3725.9 is 1 h, 2 min and 5 s, and -0.5 becomes
    // "-00:00:00". Exactly 24 hours either way is allowed; anything beyond has no text, marked
    // here by nullptr.
    const Case cases[] = {{3725.9, "01:02:05"},  {-59, "-00:00:59"}, {86400, "24:00:00"},
                          {-86400, "-24:00:00"}, {0, "00:00:00"},    {-0.5, "-00:00:00"},
                          {86400.5, nullptr},    {-86400.5, nullptr}};
    for (const auto& c : cases) {
        auto text = DateStringIO::timeStringFromTime(c.seconds);
        if (c.text)
            EXPECT_EQ(text, c.text) << c.seconds;
        else
            EXPECT_FALSE(text) << c.seconds;
    }
    EXPECT_FALSE(DateStringIO::timeStringFromTime(std::nan("")));

    EXPECT_EQ(DateStringIO::timeFromTimeString("1:02:03"), 3723);
    EXPECT_EQ(DateStringIO::timeFromTimeString("02:03"), 123);
    EXPECT_EQ(DateStringIO::timeFromTimeString("45"), 45);
    EXPECT_EQ(DateStringIO::timeFromTimeString(""), 0);
    EXPECT_EQ(DateStringIO::timeFromTimeString(std::nullopt), 0);
    // With four parts the first counts as hours and the last two as minutes and seconds; the 2 is
    // ignored.
    EXPECT_EQ(DateStringIO::timeFromTimeString("1:2:3:4"), 3600 + 3 * 60 + 4);
    // 3570 s and 45 s make 3615 s. The sum below is 25 hours, past the 24-hour limit for durations
    // as text, so there is no answer.
    EXPECT_EQ(DateStringIO::dateTimeAddDateTime("00:59:30", "00:00:45"), "01:00:15");
    EXPECT_FALSE(DateStringIO::dateTimeAddDateTime("23:00:00", "02:00:00"));
}

} // namespace
