/*
 * Formats and parses dates with ICU's udat functions. The setters only store the pattern and zone;
 * both conversions ask handle() for a formatter, which reuses the open one while pattern and zone
 * still match and otherwise opens another. Text is UTF-8 for callers and UTF-16 for ICU, converted
 * on the way in and out. A date that can't be written gives an empty text, and a text that can't
 * be read gives nothing.
 */
#include "Util/DateFormatter.h"

#include <cmath>
#include <unicode/udat.h>
#include <unicode/ustring.h>

namespace {

std::u16string toUtf16(std::string_view text) {
    // A UTF-8 text never needs more UTF-16 units than it has bytes, so one unit more, for the
    // terminator, is enough. Malformed bytes become U+FFFD instead of failing the conversion.
    std::u16string result(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                         &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

std::string toUtf8(const std::u16string& text) {
    // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    std::string result(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

// Whole milliseconds of a date. A value a hair below a whole millisecond (1.001 s is
// 1000.9999... ms in binary) counts as that millisecond; anything else is cut down, as
// the calendar fields are.
double millisecondsOf(Date date) {
    double ms = date.timeIntervalSince1970() * 1000.0;
    double nearest = std::round(ms);
    // Cutting down goes to the earlier millisecond before 1970 too: -0.5 ms becomes -1. A value of
    // 1.9996 ms is 0.0004 away from 2, which is too far, so it becomes 1.
    return std::fabs(ms - nearest) < 1e-4 ? nearest : std::floor(ms);
}

} // namespace

// An open ICU formatter with the pattern and zone it was opened for, which handle() compares to
// tell whether it still fits. It owns the formatter and closes it when replaced or destroyed.
struct DateFormatter::Handle {
    UDateFormat* format = nullptr;
    std::string pattern;
    std::string zone;
    ~Handle() {
        if (format)
            udat_close(format);
    }
};

DateFormatter::DateFormatter() = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
    m_pattern = std::move(pattern);
}

void DateFormatter::setTimeZone(std::optional<TimeZone> zone) {
    m_zone = std::move(zone);
}

DateFormatter::Handle* DateFormatter::handle() {
    // Resolved on each call, so a change of the default zone leads to a new formatter when none is
    // set.
    std::string zone = (m_zone ? *m_zone : TimeZone::defaultTimeZone()).identifier();
    // A failed open leaves a null format behind, so the next call tries again instead of reusing
    // it.
    if (m_handle && m_handle->format && m_handle->pattern == m_pattern && m_handle->zone == zone)
        return m_handle.get();
    m_handle = std::make_unique<Handle>();
    m_handle->pattern = m_pattern;
    m_handle->zone = zone;
    std::u16string pattern = toUtf16(m_pattern);
    std::u16string zoneId = toUtf16(zone);
    UErrorCode status = U_ZERO_ERROR;
    // The POSIX locale: Gregorian calendar, ASCII digits, English names.
    m_handle->format =
        udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", reinterpret_cast<const UChar*>(zoneId.data()),
                  static_cast<int32_t>(zoneId.size()), reinterpret_cast<const UChar*>(pattern.data()),
                  static_cast<int32_t>(pattern.size()), &status);
    if (U_FAILURE(status)) {
        if (m_handle->format)
            udat_close(m_handle->format);
        // Cleared so that the destructor doesn't close the formatter a second time.
        m_handle->format = nullptr;
        return nullptr;
    }
    // Without this ICU would roll 30 February over into March instead of refusing it.
    udat_setLenient(m_handle->format, false);
    return m_handle.get();
}

std::string DateFormatter::stringFromDate(Date date) {
    Handle* h = handle();
    // Infinite and NaN dates have no calendar fields and are refused before ICU sees them.
    if (!h || !std::isfinite(date.timeIntervalSince1970()))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::u16string text(64, u'\0');
    int32_t length = udat_format(h->format, millisecondsOf(date), reinterpret_cast<UChar*>(text.data()),
                                 static_cast<int32_t>(text.size()), nullptr, &status);
    // On overflow ICU still reports the full length, so the second try has the right size. The
    // status must be reset first, because ICU functions do nothing when entered with a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        text.assign(static_cast<size_t>(length) + 1, u'\0');
        length = udat_format(h->format, millisecondsOf(date), reinterpret_cast<UChar*>(text.data()),
                             static_cast<int32_t>(text.size()), nullptr, &status);
    }
    if (U_FAILURE(status))
        return {};
    text.resize(static_cast<size_t>(length));
    return toUtf8(text);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) {
    Handle* h = handle();
    if (!h)
        return std::nullopt;
    std::u16string wide = toUtf16(text);
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = udat_parse(h->format, reinterpret_cast<const UChar*>(wide.data()),
                              static_cast<int32_t>(wide.size()), &position, &status);
    // ICU stops where the pattern ends, and the position must then be the end of the text: with
    // "yyyy-MM-dd", "2024-01-02x" stops at 10 of 11 and is refused.
    if (U_FAILURE(status) || position != static_cast<int32_t>(wide.size()))
        return std::nullopt;
    return Date(millis / 1000.0);
}
