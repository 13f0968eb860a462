#pragma once

#include "Platform/Core/Date.h"
#include "Util/DateFormatter.h"

// Calendar fields and arithmetic of a date in the Gregorian calendar of the device's
// time zone (a new calendar on each call, so a changed device zone is followed).
namespace VXExtend {

// Calendar unit values the fields are selected by.
enum CalendarUnit : int {
    YearUnit = 4,
    MonthUnit = 8,
    DayUnit = 16,
    HourUnit = 32,
    MinuteUnit = 64,
    SecondUnit = 128,
    WeekUnit = 256,
    WeekdayUnit = 512,
    WeekOfMonthUnit = 4096,
    WeekOfYearUnit = 8192,
};
// The field the unit value selects; 0 for any other value.
int calendarUnit(Date date, int unit);

// The field of one unit, read through calendarUnit.
template <CalendarUnit Unit> int unitOf(Date date) {
    return calendarUnit(date, Unit);
}

// The fields by name; weekDay counts 1 = Sunday to 7 = Saturday.
inline constexpr auto second = unitOf<SecondUnit>, minute = unitOf<MinuteUnit>, hour = unitOf<HourUnit>,
                      day = unitOf<DayUnit>, month = unitOf<MonthUnit>, year = unitOf<YearUnit>,
                      weekDay = unitOf<WeekdayUnit>, week = unitOf<WeekUnit>,
                      weekOfYear = unitOf<WeekOfYearUnit>, weekOfMonth = unitOf<WeekOfMonthUnit>;

Date addMonth(Date date, int months);
Date addDay(Date date, int days);
// The date of these fields in the device's zone; fields out of range are carried.
Date dateByYear(int year, int month, int day, int hour, int minute, int second);

// The calling thread's own formatter; callers set its pattern before each use.
DateFormatter& getDateFormatter();

} // namespace VXExtend
