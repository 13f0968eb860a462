#pragma once

// Whether the character is one of the ASCII digits 0 to 9, whatever the locale.
constexpr bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
