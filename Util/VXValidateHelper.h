#pragma once

#include <optional>
#include <string_view>

// Checks whether a text typed by a person is one number and nothing else. Surrounding
// white space and line breaks are allowed; nothing given is never a number. A number
// too large for its kind is refused rather than read as the largest one.
class VXValidateHelper {
  public:
    VXValidateHelper() = delete;

    // A signed 32-bit integer: an optional sign and decimal digits.
    static bool isInt(std::optional<std::string_view> text);
    // A decimal number (sign, digits, a fraction, an exponent) that a 32-bit float can
    // hold.
    static bool isFloat(std::optional<std::string_view> text);
    // The same for a 64-bit double.
    static bool isDouble(std::optional<std::string_view> text);
};
