#pragma once

#include "Platform/Core/Date.h"

#include <optional>
#include <string>
#include <string_view>

// TimeZone names a time zone of the tz database ("Asia/Shanghai", "UTC") or a fixed
// offset from GMT ("GMT+08:00"), and answers its offset at any moment, daylight
// saving included. The rules come from ICU's copy of the tz database.
//
// The device's time zone (defaultTimeZone) is the system's unless a test sets its own
// with setDefault(); every Calendar made afterwards uses it. Thread-safe.
class TimeZone {
  public:
    // A zone by identifier; nothing when the identifier is unknown.
    static std::optional<TimeZone> named(std::string_view identifier);
    // A fixed offset, rounded to whole minutes.
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone utc();
    // The zone the system runs in (TZ, else /etc/localtime); UTC when unknown.
    static TimeZone system();
    static TimeZone defaultTimeZone();
    // Tests: replaces the device's zone; resetDefault() goes back to the system's.
    static void setDefault(const TimeZone& zone);
    static void resetDefault();

    const std::string& identifier() const { return m_identifier; }
    // Offset from GMT in seconds at that moment, daylight saving included.
    int secondsFromGMT(Date at) const;
    bool isDaylightSavingTime(Date at) const;

    bool operator==(const TimeZone&) const = default;

  private:
    explicit TimeZone(std::string identifier) : m_identifier(std::move(identifier)) {}
    std::string m_identifier;
};
