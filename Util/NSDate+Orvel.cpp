/*
 * Converts dates to and from millisecond timestamps, splits them into Gregorian fields and finds
 * the starts of today and of this year.
 */
#include "Util/NSDate+Orvel.h"

#include "Platform/Core/Calendar.h"
#include "Platform/Core/TimeZone.h"
#include "Util/NSDate+Dates.h"

#include <cmath>
#include <cstdio>

namespace Orvel {

std::string timestamp(Date date) {
    char text[64];
    // "%.0f" rounds to the nearest millisecond instead of cutting: 1.9996 seconds gives "2000".
    std::snprintf(text, sizeof text, "%.0f", date.timeIntervalSince1970() * 1000.0);
    return text;
}

GregorianDate getGregorianDate(Date date) {
    DateComponents fields = Calendar::gregorian().components(date);
    GregorianDate result;
    // Era 0 counts years backwards from 1 BC, so 1 BC becomes year 0 and 2 BC becomes -1.
    result.year = fields.era == 0 ? 1 - fields.year : fields.year;
    result.month = static_cast<int8_t>(fields.month);
    result.day = static_cast<int8_t>(fields.day);
    result.hour = static_cast<int8_t>(fields.hour);
    result.minute = static_cast<int8_t>(fields.minute);
    // floor keeps the fraction from being negative before 1970: for -0.25 it is -0.25 - (-1) =
    // 0.75.
    double whole = std::floor(date.timeIntervalSince1970());
    result.second = fields.second + (date.timeIntervalSince1970() - whole);
    return result;
}

Date dataByTimestamp(const Value& milliseconds) {
    return Date(milliseconds.doubleValue() / 1000.0);
}

std::string timestampforNowStart() {
    return timestamp(Dates::todayStartDate());
}

Date YearStarDateWithTodat() {
    Calendar calendar = Calendar::gregorian();
    DateComponents today = calendar.components(Date::now());
    return calendar.startOfDay(calendar.date(today.year, 1, 1, 12));
}

Date localDate() {
    Date now = Date::now();
    return now.addingTimeInterval(TimeZone::defaultTimeZone().secondsFromGMT(now));
}

double currentTimestamp() {
    return Date::now().timeIntervalSince1970() * 1000.0;
}

} // namespace Orvel
