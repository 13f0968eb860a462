/*
 * Turns moments into calendar fields and back, and adds months or days, with a short-lived ICU
 * calendar set up for this zone and these week rules in each operation. ICU works in whole
 * milliseconds, so the part it cannot hold is taken from the input and added to the result again.
 * startOfDay works through components and date, and isDateInSameDay through daysBetween.
 */
#include "Platform/Core/Calendar.h"

#include "Platform/Core/IcuCalendar.h"

#include <algorithm>
#include <cmath>

namespace {
// The part of a moment below its whole second, which ICU's millisecond fields would
// otherwise cut. Zone offsets are whole seconds, so it is the same in every zone.
double fractionOfSecond(Date date) {
    const double seconds = date.timeIntervalSince1970();
    // floor rounds down before 1970 too: -0.25 lies in second -1 and gives 0.75, so the result is
    // never negative.
    return seconds - std::floor(seconds);
}
// The part of a moment below its whole millisecond, which calendar arithmetic keeps.
double belowMillisecond(Date date) {
    const double seconds = date.timeIntervalSince1970();
    // For 1.2345 this takes off 1.234 and leaves about 0.0005. IcuCalendar::setDate cuts with the
    // same floor, so the two parts add up to the moment again.
    return seconds - std::floor(seconds * 1000.0) / 1000.0;
}
} // namespace

Calendar Calendar::gregorian() {
    return Calendar(TimeZone::defaultTimeZone());
}

Calendar::Calendar(TimeZone zone) : m_zone(std::move(zone)) {}

DateComponents Calendar::components(Date date) const {
    DateComponents components;
    IcuCalendar calendar(m_zone, m_firstWeekday, m_minimumDaysInFirstWeek);
    if (!calendar.setDate(date))
        return components;
    components.era = calendar.field(UCAL_ERA);
    components.year = calendar.field(UCAL_YEAR);
    // ICU counts months from 0; date() takes the 1 off again.
    components.month = calendar.field(UCAL_MONTH) + 1;
    components.day = calendar.field(UCAL_DATE);
    components.hour = calendar.field(UCAL_HOUR_OF_DAY);
    components.minute = calendar.field(UCAL_MINUTE);
    components.second = calendar.field(UCAL_SECOND);
    // A fraction such as 0.9999999999 would round to 1,000,000,000, so it is held at the last
    // nanosecond of the second already read.
    components.nanosecond =
        std::min(static_cast<int>(std::lround(fractionOfSecond(date) * 1e9)), 999'999'999);
    components.weekday = calendar.field(UCAL_DAY_OF_WEEK);
    components.weekOfYear = calendar.field(UCAL_WEEK_OF_YEAR);
    components.weekOfMonth = calendar.field(UCAL_WEEK_OF_MONTH);
    return components;
}

Date Calendar::date(int year, int month, int day, int hour, int minute, double second) const {
    IcuCalendar calendar(m_zone, m_firstWeekday, m_minimumDaysInFirstWeek);
    if (!std::isfinite(second))
        second = 0;
    // -0.5 splits into second -1 and fraction 0.5; ICU carries the whole part and the fraction is
    // added to the result.
    const double wholeSeconds = std::floor(second);
    // A new ICU calendar holds the current time; without this its milliseconds would stay in the
    // result.
    calendar.clear();
    // The extended year runs through both eras, with 0 for 1 BC, so no era has to be set.
    calendar.set(UCAL_EXTENDED_YEAR, year);
    calendar.set(UCAL_MONTH, month - 1);
    calendar.set(UCAL_DATE, day);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, minute);
    calendar.set(UCAL_SECOND, static_cast<int>(std::clamp(wholeSeconds, -2e9, 2e9)));
    return Date(calendar.seconds() + (second - wholeSeconds));
}

Date Calendar::dateByAddingMonths(Date date, int months) const {
    IcuCalendar calendar(m_zone, m_firstWeekday, m_minimumDaysInFirstWeek);
    if (!calendar.setDate(date) || !calendar.add(UCAL_MONTH, months))
        return date;
    return Date(calendar.seconds() + belowMillisecond(date));
}

Date Calendar::dateByAddingDays(Date date, int days) const {
    IcuCalendar calendar(m_zone, m_firstWeekday, m_minimumDaysInFirstWeek);
    if (!calendar.setDate(date) || !calendar.add(UCAL_DATE, days))
        return date;
    return Date(calendar.seconds() + belowMillisecond(date));
}

Date Calendar::startOfDay(Date date) const {
    DateComponents fields = components(date);
    // Years BC become extended years: 1 BC gives 0 and 5 BC gives -4.
    return this->date(fields.era == 0 ? 1 - fields.year : fields.year, fields.month, fields.day);
}

int Calendar::daysBetween(Date a, Date b) const {
    IcuCalendar calendar(m_zone, m_firstWeekday, m_minimumDaysInFirstWeek);
    if (!calendar.setDate(a))
        return 0;
    // ICU's Julian day changes at local midnight, so 23:59 and 00:01 the next day are 1 apart,
    // whatever the hours between them.
    const int first = calendar.field(UCAL_JULIAN_DAY);
    if (!calendar.setDate(b))
        return 0;
    return calendar.field(UCAL_JULIAN_DAY) - first;
}

bool Calendar::isDateInSameDay(Date a, Date b) const {
    return daysBetween(a, b) == 0;
}
