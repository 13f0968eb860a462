#pragma once

#include "Platform/Core/Date.h"
#include "Platform/Core/Value.h"

#include <cstdint>
#include <string>

namespace Orvel {

// A date's Gregorian fields in the device's time zone.
struct GregorianDate {
    int32_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    double second = 0;
};

// Whole milliseconds since 1970 as text ("%.0f" of the seconds times 1000).
std::string timestamp(Date date);
GregorianDate getGregorianDate(Date date);
// The moment that many milliseconds after 1970, given as text or number.
Date dataByTimestamp(const Value& milliseconds);
std::string timestampforNowStart();
// 1 January of this year, at the first moment of the day.
Date YearStarDateWithTodat();
// Now, moved forward by the device zone's offset from GMT (the wall-clock time read as
// if it were GMT).
Date localDate();

// Milliseconds since 1970 of the present moment.
double currentTimestamp();

} // namespace Orvel
