#include "Util/NSDate+Dates.h"

#include "Platform/Core/Calendar.h"
#include "Util/DateFormatter.h"
#include "Util/NSDate+Orvel.h"

namespace {

// The first moment of a day given by its fields; days outside the month are carried
// into the neighbouring month. Noon exists on every day, midnight not everywhere.
Date startOfDay(const Calendar& calendar, int year, int month, int day) {
    return calendar.startOfDay(calendar.date(year, month, day, 12));
}

// The day of the month of this week's Monday and Sunday: the week runs from Monday to
// Sunday, so a Sunday belongs to the week that started six days before.
Date weekDay(bool end) {
    Calendar calendar = Calendar::gregorian();
    DateComponents today = calendar.components(Date::now());
    int day;
    if (today.weekday == 1)
        day = end ? today.day : today.day - 6;
    else
        day = end ? today.day + (8 - today.weekday) : today.day - (today.weekday - 2);
    return startOfDay(calendar, today.year, today.month, day);
}

} // namespace

namespace Dates {

std::string timestampSince1970() {
    return Orvel::timestamp(Date::now());
}
std::string timestampForMonthStart() {
    return Orvel::timestamp(MonthStartDateWithToday());
}
std::string timestampForWeekStart() {
    return Orvel::timestamp(WeekStartDateWithToday());
}
std::string timestampForTodayStart() {
    return Orvel::timestamp(todayStartDate());
}

Date MonthStartDateWithToday() {
    Calendar calendar = Calendar::gregorian();
    DateComponents today = calendar.components(Date::now());
    return startOfDay(calendar, today.year, today.month, 1);
}

Date WeekStartDateWithToday() {
    return weekDay(false);
}

Date WeekEndDateWithToday() {
    return weekDay(true);
}

Date todayStartDate() {
    return Calendar::gregorian().startOfDay(Date::now());
}

std::string dateStr(Date date) {
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    return formatter.stringFromDate(date);
}

} // namespace Dates
