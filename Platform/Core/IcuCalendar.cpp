/*
 * Opens an ICU Gregorian calendar for one zone and passes moments and fields to and from it. The
 * handle stays null when ICU cannot open it, and the methods that use it then answer false or 0,
 * or do nothing. Fields given to set() are turned into a moment when seconds() or field() next
 * reads the calendar.
 */
#include "Platform/Core/IcuCalendar.h"

#include <cmath>
#include <unicode/ustring.h>

IcuCalendar::IcuCalendar(const TimeZone& zone, int firstWeekday, int minimumDaysInFirstWeek) {
    std::u16string id = toUtf16(zone.identifier());
    UErrorCode status = U_ZERO_ERROR;
    m_calendar =
        ucal_open(id.data(), static_cast<int32_t>(id.size()), "en_US_POSIX", UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) {
        if (m_calendar)
            ucal_close(m_calendar);
        // Null keeps the destructor from closing the handle a second time.
        m_calendar = nullptr;
        return;
    }
    // Lenient mode carries fields out of range instead of refusing them: ICU's month 12 becomes
    // January of the next year.
    ucal_setAttribute(m_calendar, UCAL_LENIENT, 1);
    ucal_setAttribute(m_calendar, UCAL_FIRST_DAY_OF_WEEK, firstWeekday);
    ucal_setAttribute(m_calendar, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK, minimumDaysInFirstWeek);
    // A repeated wall time means its first occurrence; a skipped one is read with the
    // offset before the change, which moves it forward by the size of the gap.
    ucal_setAttribute(m_calendar, UCAL_REPEATED_WALL_TIME, UCAL_WALLTIME_FIRST);
    ucal_setAttribute(m_calendar, UCAL_SKIPPED_WALL_TIME, UCAL_WALLTIME_LAST);
}

IcuCalendar::~IcuCalendar() {
    if (m_calendar)
        ucal_close(m_calendar);
}

bool IcuCalendar::setDate(Date date) {
    if (!m_calendar || !std::isfinite(date.timeIntervalSince1970()))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // floor rounds towards the past before 1970 as well: -0.0005 seconds becomes -1 millisecond,
    // not 0.
    ucal_setMillis(m_calendar, std::floor(date.timeIntervalSince1970() * 1000.0), &status);
    return U_SUCCESS(status);
}

double IcuCalendar::seconds() {
    if (!m_calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = ucal_getMillis(m_calendar, &status);
    return U_SUCCESS(status) ? millis / 1000.0 : 0;
}

int IcuCalendar::field(UCalendarDateFields field) {
    if (!m_calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t value = ucal_get(m_calendar, field, &status);
    return U_SUCCESS(status) ? value : 0;
}

void IcuCalendar::set(UCalendarDateFields field, int value) {
    if (m_calendar)
        ucal_set(m_calendar, field, value);
}

void IcuCalendar::clear() {
    if (m_calendar)
        ucal_clear(m_calendar);
}

bool IcuCalendar::add(UCalendarDateFields field, int amount) {
    if (!m_calendar)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // ICU holds the day within the target month: 31 January plus one month gives the last day of
    // February.
    ucal_add(m_calendar, field, amount, &status);
    return U_SUCCESS(status);
}

std::u16string IcuCalendar::toUtf16(std::string_view ascii) {
    std::u16string text;
    text.reserve(ascii.size());
    // Each byte outside ASCII becomes its own question mark, so a two-byte UTF-8 character gives
    // two.
    for (char c : ascii)
        text.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
    return text;
}

std::string IcuCalendar::toUtf8(const char16_t* text) {
    std::string ascii;
    // A null pointer gives an empty string; other text must end with a zero unit.
    for (; text && *text; ++text)
        ascii.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return ascii;
}
