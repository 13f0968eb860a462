/*
 * Compares dates by calendar day, with dayBetweenWithDate behind the same-day, today and yesterday
 * tests; isEarlier compares exact moments instead.
 */
#include "Util/NSDate+DateCompare.h"

#include "Platform/Core/Calendar.h"
#include "Util/NSDate+Dates.h"

namespace DateCompare {

int dayBetweenWithDate(Date date, Date other) {
    return Calendar::gregorian().daysBetween(date, other);
}

bool isSameDayWithDate(Date date, Date other) {
    return dayBetweenWithDate(date, other) == 0;
}

bool isEarlier(Date date, Date other) {
    return date < other;
}

bool isToDay(Date date) {
    return dayBetweenWithDate(date, Date::now()) == 0;
}

bool isYesterday(Date date) {
    // Counted from the date to now, so yesterday gives 1 and tomorrow -1.
    return dayBetweenWithDate(date, Date::now()) == 1;
}

bool isThisWeek(Date date) {
    return Dates::WeekStartDateWithToday() <= date && date <= Dates::WeekEndDateWithToday();
}

} // namespace DateCompare
