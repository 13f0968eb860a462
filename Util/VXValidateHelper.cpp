/*
 * Decides whether a text is exactly one number that fits its kind. Surrounding white space is
 * stripped first. isInt then adds up the digits against a limit, while isFloat and isDouble share
 * wholeDecimal and differ only in the largest value they accept.
 */
#include "Util/VXValidateHelper.h"

#include "Platform/Core/DecimalDigit.h"
#include "Util/NSString+ZNPractical.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The decimal number that fills the whole text, or nothing.
std::optional<double> wholeDecimal(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and
    // "-" do not.
    size_t digits = 0;
    size_t start = i;
    while (i < text.size() && isDecimalDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDecimalDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The position moves past the exponent only if a digit follows. In "1e" or "1e+" it stays
        // at the "e", and the check for the end of the text refuses them.
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            negativeExponent = text[e++] == '-';
        if (e < text.size() && isDecimalDigit(text[e])) {
            i = e;
            while (i < text.size() && isDecimalDigit(text[i]))
                ++i;
        }
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    // Parsing starts after the sign because from_chars takes no leading plus; the sign is put back
    // at the end.
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    // from_chars leaves the value unchanged when out of range, so the exponent's sign decides:
    // "1e-999" counts as 0 and is accepted, "1e999" becomes infinity and both callers refuse it.
    if (ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (ec != std::errc() || end != text.data() + i)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool VXValidateHelper::isInt(std::optional<std::string_view> text) {
    if (!text || text->empty())
        return false;
    std::string trimmed = ZNPractical::removeWhiteSpaceAtFrontAndEnd(*text);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    // The negative side reaches one further: 2147483648 against 2147483647. The minimum is widened
    // to 64 bits before it is negated, as its positive value does not fit in 32.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    for (char c : digits) {
        if (!isDecimalDigit(c))
            return false;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value far below the 64-bit range, however long the
        // text is.
        if (value > limit)
            return false;
    }
    return true;
}

bool VXValidateHelper::isFloat(std::optional<std::string_view> text) {
    if (!text)
        return false;
    auto value = wholeDecimal(ZNPractical::removeWhiteSpaceAtFrontAndEnd(*text));
    // Compared as a double, before any narrowing to float; infinity fails here too.
    return value && std::fabs(*value) <= std::numeric_limits<float>::max();
}

bool VXValidateHelper::isDouble(std::optional<std::string_view> text) {
    if (!text)
        return false;
    auto value = wholeDecimal(ZNPractical::removeWhiteSpaceAtFrontAndEnd(*text));
    return value && std::isfinite(*value);
}
