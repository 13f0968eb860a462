/*
 * Reads single calendar fields of a date, shifts dates by months or days, builds dates from fields
 * and hands out a formatter kept per thread.
 */
#include "Util/NSDate+VXExtend.h"

#include "Platform/Core/Calendar.h"

namespace VXExtend {

int calendarUnit(Date date, int unit) {
    DateComponents fields = Calendar::gregorian().components(date);
    switch (unit) {
    case YearUnit:
        return fields.year;
    case MonthUnit:
        return fields.month;
    case DayUnit:
        return fields.day;
    case HourUnit:
        return fields.hour;
    case MinuteUnit:
        return fields.minute;
    case SecondUnit:
        return fields.second;
    // Both units read the week of the year, so week and weekOfYear agree.
    case WeekUnit:
    case WeekOfYearUnit:
        return fields.weekOfYear;
    case WeekdayUnit:
        return fields.weekday;
    case WeekOfMonthUnit:
        return fields.weekOfMonth;
    // Units are matched as whole values, so a combination such as YearUnit | MonthUnit (12) ends
    // here.
    default:
        return 0;
    }
}

Date addMonth(Date date, int months) {
    return Calendar::gregorian().dateByAddingMonths(date, months);
}

Date addDay(Date date, int days) {
    return Calendar::gregorian().dateByAddingDays(date, days);
}

Date dateByYear(int year, int month, int day, int hour, int minute, int second) {
    return Calendar::gregorian().date(year, month, day, hour, minute, second);
}

DateFormatter& getDateFormatter() {
    // One per thread, so a pattern set on one thread never changes another's results.
    thread_local DateFormatter formatter;
    // The reference is valid only while this thread runs, so it must not be kept for or passed to
    // another one.
    return formatter;
}

} // namespace VXExtend
