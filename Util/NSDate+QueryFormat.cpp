/*
 * Gives a date as seconds counted from 2001 instead of 1970, as a number or as text.
 */
#include "Util/NSDate+QueryFormat.h"

#include <cstdio>

namespace QueryFormat {

double referenceSeconds(Date date) {
    // From 1970 to 2001 there are 11323 days of 86400 seconds.
    return date.timeIntervalSince1970() - 978307200.0;
}

std::string queryFormat(Date date) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", referenceSeconds(date));
    return text;
}

} // namespace QueryFormat
