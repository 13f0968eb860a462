#pragma once

#include "Platform/Core/Date.h"

// Comparisons of dates by calendar day in the device's time zone.
namespace DateCompare {

// Whole calendar days from the date's day to the other's day; negative when the other
// day is earlier.
int dayBetweenWithDate(Date date, Date other);
bool isSameDayWithDate(Date date, Date other);
bool isEarlier(Date date, Date other);
bool isToDay(Date date);
bool isYesterday(Date date);
// Between the Monday and the Sunday of this week at 00:00, both included.
bool isThisWeek(Date date);

} // namespace DateCompare
