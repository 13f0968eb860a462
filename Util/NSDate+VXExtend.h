#pragma once

#include "Platform/Core/Date.h"
#include "Util/DateFormatter.h"

// Calendar fields and arithmetic of a date in the Gregorian calendar of the device's
// time zone (a new calendar on each call, so a changed device zone is followed).
namespace VXExtend {

int second(Date date);
int minute(Date date);
int hour(Date date);
int day(Date date);
int month(Date date);
int year(Date date);
// 1 = Sunday to 7 = Saturday.
int weekDay(Date date);
int week(Date date);
int weekOfYear(Date date);
int weekOfMonth(Date date);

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

Date addMonth(Date date, int months);
Date addDay(Date date, int days);
// The date of these fields in the device's zone; fields out of range are carried.
Date dateByYear(int year, int month, int day, int hour, int minute, int second);

// The calling thread's own formatter; callers set its pattern before each use.
DateFormatter& getDateFormatter();

} // namespace VXExtend
