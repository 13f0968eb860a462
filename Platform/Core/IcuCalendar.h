#pragma once

#include "Platform/Core/Date.h"
#include "Platform/Core/TimeZone.h"

#include <string>
#include <string_view>
#include <unicode/ucal.h>

// IcuCalendar wraps one ICU Gregorian calendar handle for the length of one
// operation of Calendar or TimeZone; nothing outside them uses it. ICU's failures
// are reported by the answers (false, 0), never by an exception or an abort.
class IcuCalendar {
  public:
    explicit IcuCalendar(const TimeZone& zone, int firstWeekday = 1, int minimumDaysInFirstWeek = 1);
    ~IcuCalendar();
    IcuCalendar(const IcuCalendar&) = delete;
    IcuCalendar& operator=(const IcuCalendar&) = delete;

    bool isValid() const { return m_calendar != nullptr; }
    // Moves the calendar to the whole milliseconds of `date`.
    bool setDate(Date date);
    // The calendar's moment in seconds since 1970 (whole milliseconds).
    double seconds();
    int field(UCalendarDateFields field);
    void set(UCalendarDateFields field, int value);
    void clear();
    bool add(UCalendarDateFields field, int amount);

    static std::u16string toUtf16(std::string_view ascii);
    static std::string toUtf8(const char16_t* text);

  private:
    UCalendar* m_calendar = nullptr;
};
