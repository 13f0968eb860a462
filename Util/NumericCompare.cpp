/*
 * Walks both texts in step with one index for each, taking two digit runs that meet as one unit
 * and anything else byte by byte. The first difference in value or byte returns at once, and after
 * that the text with bytes left over is the larger. A difference in leading zeros is only
 * remembered and returned last.
 */
#include "Util/NumericCompare.h"

#include "Platform/Core/DecimalDigit.h"

namespace {

ComparisonResult order(auto a, auto b) {
    return a < b ? ComparisonResult::Ascending
                 : (b < a ? ComparisonResult::Descending : ComparisonResult::Same);
}

} // namespace

ComparisonResult compareNumerically(std::string_view left, std::string_view right) {
    size_t i = 0, j = 0;
    ComparisonResult zerosDecide = ComparisonResult::Same;
    while (i < left.size() && j < right.size()) {
        if (isDecimalDigit(left[i]) && isDecimalDigit(right[j])) {
            size_t leftEnd = i, rightEnd = j;
            while (leftEnd < left.size() && isDecimalDigit(left[leftEnd]))
                ++leftEnd;
            while (rightEnd < right.size() && isDecimalDigit(right[rightEnd]))
                ++rightEnd;
            // Compare the runs without their leading zeros: the longer one is larger,
            // equal lengths compare digit by digit. No run ever overflows a number.
            size_t a = i, b = j;
            // Stops before the last digit, so "000" shrinks to "0" and equals it.
            while (a + 1 < leftEnd && left[a] == '0')
                ++a;
            while (b + 1 < rightEnd && right[b] == '0')
                ++b;
            if (auto byLength = order(leftEnd - a, rightEnd - b); byLength != ComparisonResult::Same)
                return byLength;
            if (auto byDigits = order(left.substr(a, leftEnd - a), right.substr(b, rightEnd - b));
                byDigits != ComparisonResult::Same)
                return byDigits;
            // The first difference stays: "a01b2" against "a1b02" gives 2 digits against 1, so
            // Descending, whatever the later runs hold.
            if (zerosDecide == ComparisonResult::Same)
                zerosDecide = order(leftEnd - i, rightEnd - j);
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        // Compared unsigned, so UTF-8 bytes from 0x80 up sort after ASCII.
        if (auto byCharacter =
                order(static_cast<unsigned char>(left[i]), static_cast<unsigned char>(right[j]));
            byCharacter != ComparisonResult::Same)
            return byCharacter;
        ++i;
        ++j;
    }
    if (auto byRest = order(left.size() - i, right.size() - j); byRest != ComparisonResult::Same)
        return byRest;
    return zerosDecide;
}
