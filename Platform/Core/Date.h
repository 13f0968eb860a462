#pragma once

#include <compare>
#include <functional>

// Date is one point in time: seconds since 1970-01-01 00:00:00 UTC, with fractions.
// It holds no time zone; Calendar turns it into fields in a zone.
//
// "Now" comes from the system's wall clock unless a test installs its own provider
// with setNowProvider(); then every Date::now() in the process answers it.
class Date {
  public:
    using NowProvider = std::function<double()>;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : m_seconds(secondsSince1970) {}

    static Date now();
    static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }
    // Tests: makes now() answer the provider's seconds since 1970; an empty provider
    // goes back to the system clock. Thread-safe.
    static void setNowProvider(NowProvider provider);

    constexpr double timeIntervalSince1970() const { return m_seconds; }
    constexpr double timeIntervalSinceDate(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

  private:
    double m_seconds = 0;
};
