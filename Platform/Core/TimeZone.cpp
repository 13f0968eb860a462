/*
 * Keeps a zone as its identifier alone and asks ICU whenever something must be known about it:
 * named() has ICU judge the name, and the offset questions build an IcuCalendar on each call. The
 * only shared state is the injected default, guarded by a mutex; while it is empty,
 * defaultTimeZone() asks the host every time.
 */
#include "Platform/Core/TimeZone.h"

#include "Platform/Core/IcuCalendar.h"
#include "Platform/Core/SharedState.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unicode/ucal.h>
#include <unicode/ustring.h>

namespace {

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<TimeZone>& injectedDefault() {
    static std::optional<TimeZone> zone;
    return zone;
}

// Holds for 0 to 99 only, which is why the caller reduces the hours with % 100.
std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

} // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 128)
        return std::nullopt;
    std::u16string id = IcuCalendar::toUtf16(identifier);
    UChar canonical[160];
    UBool isSystemZone = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(id.data(), static_cast<int32_t>(id.size()), canonical, 160, &isSystemZone,
                                &status);
    if (U_FAILURE(status) || IcuCalendar::toUtf8(canonical) == "Etc/Unknown")
        return std::nullopt;
    // The identifier is kept as given, not in ICU's canonical form, so two aliases of one zone
    // compare unequal.
    return TimeZone(std::string(identifier));
}

// 20700 seconds are 345 minutes and give "GMT+05:45"; -5400 give "GMT-01:30". The sign is set
// apart first, so that division and remainder work on a positive number.
TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    const int minutes = static_cast<int>(std::lround(seconds / 60.0));
    const int magnitude = std::abs(minutes);
    if (magnitude == 0)
        return TimeZone("GMT");
    return TimeZone(std::string("GMT") + (minutes < 0 ? "-" : "+") + twoDigits(magnitude / 60 % 100) + ":" +
                    twoDigits(magnitude % 60));
}

TimeZone TimeZone::utc() {
    return TimeZone("UTC");
}

TimeZone TimeZone::system() {
    UChar buffer[160];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getHostTimeZone(buffer, 160, &status);
    if (U_FAILURE(status) || length <= 0 || length >= 160)
        return utc();
    auto zone = named(IcuCalendar::toUtf8(buffer));
    return zone ? *zone : utc();
}

TimeZone TimeZone::defaultTimeZone() {
    {
        std::lock_guard lock(defaultMutex());
        if (injectedDefault())
            return *injectedDefault();
    }
    return system();
}

void TimeZone::setDefault(const TimeZone& zone) {
    // Registered on the first call only, so resetAll() undoes an injected zone.
    static const SharedState::Reset reset(resetDefault);
    std::lock_guard lock(defaultMutex());
    injectedDefault() = zone;
}

void TimeZone::resetDefault() {
    std::lock_guard lock(defaultMutex());
    injectedDefault().reset();
}

int TimeZone::secondsFromGMT(Date at) const {
    IcuCalendar calendar(*this);
    if (!calendar.setDate(at))
        return 0;
    // ICU gives both offsets in milliseconds.
    return (calendar.field(UCAL_ZONE_OFFSET) + calendar.field(UCAL_DST_OFFSET)) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
    IcuCalendar calendar(*this);
    return calendar.setDate(at) && calendar.field(UCAL_DST_OFFSET) != 0;
}
