#pragma once

#include "Platform/Core/Date.h"
#include "Platform/Core/TimeZone.h"

#include <cstdint>

// The fields of a date in a calendar. Weekdays count 1 = Sunday to 7 = Saturday.
struct DateComponents {
    int era = 1; // 1 = AD, 0 = BC
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanosecond = 0;
    int weekday = 0;
    int weekOfYear = 0;
    int weekOfMonth = 0;
};

// Calendar is the Gregorian calendar in one time zone (by default the device's, taken
// when the calendar is made). It turns dates into fields and fields into dates, and
// does calendar arithmetic.
//
// Fields out of range are carried the way a calendar carries them: day 0 is the last
// day of the previous month, month 13 is January of the next year, and so on. A wall
// time that a daylight-saving change skips (02:30 on a spring-forward night) is taken
// with the offset before the change, so it lands that much later (03:30); a wall time
// that occurs twice (an autumn night) is taken as its first occurrence.
//
// Weeks start on firstWeekday (default 1, Sunday), and the first week of a year or a
// month is the one that holds at least minimumDaysInFirstWeek of its days (default 1).
// A Calendar is a value; copies are independent. Safe to use from any thread.
class Calendar {
  public:
    // A new Gregorian calendar in the device's time zone as it is now.
    static Calendar gregorian();
    explicit Calendar(TimeZone zone);

    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = std::move(zone); }
    int firstWeekday() const { return m_firstWeekday; }
    void setFirstWeekday(int weekday) { m_firstWeekday = weekday; }
    int minimumDaysInFirstWeek() const { return m_minimumDaysInFirstWeek; }
    void setMinimumDaysInFirstWeek(int days) { m_minimumDaysInFirstWeek = days; }

    DateComponents components(Date date) const;
    // The date of these fields in this calendar's zone; fields out of range are carried.
    // `second` may hold a fraction.
    Date date(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) const;

    // n months / n days later (earlier when negative), keeping the time of day on the
    // wall clock. A day past the end of the target month becomes its last day.
    Date dateByAddingMonths(Date date, int months) const;
    Date dateByAddingDays(Date date, int days) const;
    // 00:00 of the date's day (or the first moment of that day, when midnight is skipped).
    Date startOfDay(Date date) const;
    // Whole calendar days from a's day to b's day; negative when b's day is earlier.
    int daysBetween(Date a, Date b) const;
    bool isDateInSameDay(Date a, Date b) const;

  private:
    TimeZone m_zone;
    int m_firstWeekday = 1;
    int m_minimumDaysInFirstWeek = 1;
};
