/*
 * Pins the text of Orvel::numberText: whole floats lose the decimal point (30.0f gives "30") and
 * others gain no widening digits (29.9f gives "29.9").
 */
#include "Util/NSNumber+Orvel.h"

#include <gtest/gtest.h>

TEST(NSNumberOrvelTest, AFloatPrintsAsANumberObjectDoes) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c :
         {Case{30.0f, "30"}, Case{29.9f, "29.9"}, Case{10.0f, "10"}, Case{9.9f, "9.9"}, Case{0.0f, "0"},
          Case{12.5f, "12.5"}, Case{0.1f, "0.1"}, Case{1234567.0f, "1234567"}, Case{-3.25f, "-3.25"}})
        EXPECT_EQ(Orvel::numberText(c.value), c.text) << c.value;
}
