#pragma once

#include "Platform/Core/Date.h"

#include <optional>
#include <string>
#include <string_view>

// Dates as text with fixed patterns, through the calling thread's formatter (Gregorian
// calendar, ASCII digits, the device's time zone), and durations as "HH:MM:SS".
namespace DateStringIO {

std::string toString(Date date, std::string_view pattern);
std::string toString(Date date);             // "yyyy-MM-dd HH:mm:ss"
std::string toStringWithMS(Date date);       // "yyyy-MM-dd HH:mm:ss.SSS"
std::string toStringWithDate(Date date);     // "yyyy-MM-dd"
std::string toStringWithTime(Date date);     // "HH:mm"
std::string toStringWithDateTime(Date date); // "yyyy-MM-dd HH:mm"
std::string currentDateTime(std::string_view pattern);
std::string now();
std::string getDateTimeSince1970(double seconds, std::string_view pattern);
std::string getDateTimeSince1970(double seconds); // "yyyy-MM-dd"
// Nothing when the text does not match the pattern.
std::optional<Date> dateFromFormatedString(std::string_view text, std::string_view pattern);
std::optional<Date> dateFromFormatedString(std::string_view text);

// A duration of at most a day either way as hours:minutes:seconds, two digits each and
// "-" before a negative one (3725.9 gives "01:02:05"); nothing beyond a day.
std::optional<std::string> timeStringFromTime(double seconds);
// The seconds of "h:m:s" or "m:s" (each part's leading digits); a text without ":" is
// seconds alone; nothing or an empty text is 0.
double timeFromTimeString(std::optional<std::string_view> text);
std::optional<std::string> dateTimeAddDateTime(std::optional<std::string_view> first,
                                               std::optional<std::string_view> second);

} // namespace DateStringIO
