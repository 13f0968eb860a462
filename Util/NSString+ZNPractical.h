#pragma once

#include <string>
#include <string_view>

// Tests and clean-ups of UTF-8 texts typed by people. A text "matches" a pattern only
// when the pattern covers all of it. White space is Unicode's (the ideographic space
// included); line breaks are the newline characters.
namespace ZNPractical {

// Nothing left once white space and line breaks are trimmed from both ends.
bool isEmpty(std::string_view text);
// Letters, "://", then anything without white space.
bool isURL(std::string_view text);
bool isValidateEmail(std::string_view text);
// A mainland mobile number by the prefixes 13x, 15x (not 154), 17x, 18x.
bool isValidateMobile(std::string_view text);
// A mainland mobile number of one of the three operators' or the fixed-line ranges.
bool isMobileNumber(std::string_view text);
bool isExistRangeStr(std::string_view text, std::string_view part);
// Whether a character lies in the common CJK ideographs, U+4E00 to U+9FA5.
bool isExistChinese(std::string_view text);
// Only ASCII digits; the empty text too.
bool isNumeric(std::string_view text);
// Only ASCII letters and digits; the empty text too.
bool isAlphanumeric(std::string_view text);
std::string removeWhiteSpaceAtFrontAndEnd(std::string_view text);
// The words between runs of white space (not line breaks), joined by one " ".
std::string removeRedundantWhiteSpace(std::string_view text);
// Every " " removed; other white space stays.
std::string removeAllWhiteSpace(std::string_view text);

} // namespace ZNPractical
