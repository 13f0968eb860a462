#pragma once

#include "Platform/Core/Date.h"
#include "Platform/Core/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// DateFormatter writes dates as text and reads them back with a fixed pattern such as
// "yyyy-MM-dd HH:mm:ss" (the usual Unicode date field letters; text between single
// quotes is literal). Patterns always use the Gregorian calendar and ASCII digits,
// whatever the user's locale, so the texts the app exchanges with its server never
// change with the phone's settings. Texts are UTF-8.
//
// The time zone is the device's at each use unless one is set. Reading is strict: the
// whole text must match the pattern and every field must be in range.
//
// A formatter is used by one thread at a time.
class DateFormatter {
  public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    const std::string& dateFormat() const { return m_pattern; }
    void setDateFormat(std::string pattern);
    // Nothing means the device's zone at each use.
    void setTimeZone(std::optional<TimeZone> zone);

    std::string stringFromDate(Date date);
    std::optional<Date> dateFromString(std::string_view text);

  private:
    struct Handle;
    Handle* handle();

    std::string m_pattern;
    std::optional<TimeZone> m_zone;
    std::unique_ptr<Handle> m_handle;
};
