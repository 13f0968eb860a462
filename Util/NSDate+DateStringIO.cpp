/*
 * Writes dates as text and reads them back by pattern, and converts durations between seconds and
 * "HH:MM:SS". The date functions end in the toString or dateFromFormatedString that takes a
 * pattern, and these set it on the thread's shared formatter just before using it. Adding two
 * durations parses both, sums the seconds and formats the sum.
 */
#include "Util/NSDate+DateStringIO.h"

#include "Platform/Core/Value.h"
#include "Util/NSDate+VXExtend.h"
#include "Util/NSString+Orvel.h"

#include <cstdio>

namespace DateStringIO {

std::string toString(Date date, std::string_view pattern) {
    DateFormatter& formatter = VXExtend::getDateFormatter();
    // The formatter keeps the pattern of whichever caller on this thread used it last, so it has
    // to be set on each call.
    formatter.setDateFormat(std::string(pattern));
    return formatter.stringFromDate(date);
}

std::string toString(Date date) {
    return toString(date, "yyyy-MM-dd HH:mm:ss");
}
std::string toStringWithMS(Date date) {
    return toString(date, "yyyy-MM-dd HH:mm:ss.SSS");
}
std::string toStringWithDate(Date date) {
    return toString(date, "yyyy-MM-dd");
}
std::string toStringWithTime(Date date) {
    return toString(date, "HH:mm");
}
std::string toStringWithDateTime(Date date) {
    return toString(date, "yyyy-MM-dd HH:mm");
}
std::string currentDateTime(std::string_view pattern) {
    return toString(Date::now(), pattern);
}
std::string now() {
    return toString(Date::now());
}

std::string getDateTimeSince1970(double seconds, std::string_view pattern) {
    return toString(Date(seconds), pattern);
}

std::string getDateTimeSince1970(double seconds) {
    return getDateTimeSince1970(seconds, "yyyy-MM-dd");
}

std::optional<Date> dateFromFormatedString(std::string_view text, std::string_view pattern) {
    DateFormatter& formatter = VXExtend::getDateFormatter();
    formatter.setDateFormat(std::string(pattern));
    return formatter.dateFromString(text);
}

std::optional<Date> dateFromFormatedString(std::string_view text) {
    return dateFromFormatedString(text, "yyyy-MM-dd HH:mm:ss");
}

std::optional<std::string> timeStringFromTime(double seconds) {
    // Both ends are accepted, so 86400 gives "24:00:00".
    if (!(seconds <= 86400 && seconds >= -86400))
        return std::nullopt; // also refuses NaN
    bool negative = seconds < 0;
    // The sign is taken off first and the fraction is then cut, so -59.9 gives "-00:00:59" and
    // -0.5 still gives "-00:00:00".
    long whole = static_cast<long>(negative ? -seconds : seconds);
    long hours = whole / 3600, minutes = whole % 3600 / 60, secs = whole % 60;
    char text[32];
    // Hours reach at most 24 after the range test, so one tens digit and one units digit are
    // enough for each field.
    std::snprintf(text, sizeof text, "%s%ld%ld:%ld%ld:%ld%ld", negative ? "-" : "", hours / 10, hours % 10,
                  minutes / 10, minutes % 10, secs / 10, secs % 10);
    return std::string(text);
}

double timeFromTimeString(std::optional<std::string_view> text) {
    if (!text || text->empty())
        return 0;
    auto parts = Orvel::componentsSeparatedBy(*text, ':');
    auto read = [](std::string_view part) { return static_cast<double>(Value::integerReading(part)); };
    // Seconds and minutes are counted from the end, so that "m:s" and "h:m:s" share this code:
    // "1:02:05" gives 5 + 2 * 60 + 1 * 3600 = 3725.
    double seconds = read(parts.back());
    double minutes = parts.size() >= 2 ? read(parts[parts.size() - 2]) : 0;
    double hours = parts.size() >= 3 ? read(parts.front()) : 0;
    return seconds + minutes * 60 + hours * 3600;
}

std::optional<std::string> dateTimeAddDateTime(std::optional<std::string_view> first,
                                               std::optional<std::string_view> second) {
    // A missing operand counts as 0. A sum beyond a day gives nothing: "23:00:00" and "02:00:00"
    // make 90000 seconds.
    return timeStringFromTime(timeFromTimeString(first) + timeFromTimeString(second));
}

} // namespace DateStringIO
