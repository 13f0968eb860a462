/*
 * Runs a table of characters through hexDigitValue, which gives 0 to 15 for a hexadecimal digit
 * and -1 otherwise.
 */
#include "Platform/Core/HexDigit.h"

#include <gtest/gtest.h>

TEST(HexDigit, ReadsDigitsOfEitherCaseAndRefusesTheRest) {
    struct Case {
        char c;
        int value;
    };
    // Refused characters include the direct neighbours of each accepted range, such as '/' before
    // '0' and 'g' after 'f'.
    const Case cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                          {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                          {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xff', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(hexDigitValue(c.c), c.value) << "character code " << int(static_cast<unsigned char>(c.c));
}
