#pragma once

#include "Platform/Core/Date.h"

#include <string>

// Starts of today, this week and this month in the device's time zone, and their
// timestamps (whole milliseconds since 1970 as text).
namespace Dates {

std::string timestampSince1970();
std::string timestampForMonthStart();
std::string timestampForWeekStart();
std::string timestampForTodayStart();
// The first moment of the first day of this month.
Date MonthStartDateWithToday();
// The first moments of the Monday and of the Sunday of this week (Monday to Sunday).
Date WeekStartDateWithToday();
Date WeekEndDateWithToday();
// The first moment of today: 00:00, or the moment the day starts where a time change
// skips midnight.
Date todayStartDate();
// "yyyy-MM-dd HH:mm:ss" in the device's time zone.
std::string dateStr(Date date);

} // namespace Dates
