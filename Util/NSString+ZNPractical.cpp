/*
 * Checks and tidies UTF-8 text. The functions that care about white space or Chinese characters
 * step through the text with decode, which gives a code point and its byte length, while the digit
 * and letter tests look at single bytes and the e-mail and phone tests use regular expressions.
 * Trimming also walks backwards, with sizeBefore finding where the last character starts.
 */
#include "Util/NSString+ZNPractical.h"

#include <algorithm>
#include <cstdint>
#include <regex>

namespace {

struct CodePoint {
    uint32_t value;
    size_t size;
};

// The character starting at `at`; a malformed byte counts as one character of its own.
CodePoint decode(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    // The lead byte's high bits tell the length; 0 marks a byte that cannot start a character.
    size_t size = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
    // A malformed or cut-off sequence yields its first byte with size 1, so loops that add the
    // size still move forward and stay inside the text.
    if (size == 0 || at + size > text.size())
        return {lead, 1};
    // The mask drops the length bits: for E3 80 80 it is 0x0F, leaving 3, and the two continuation
    // bytes shift that up to 0x3000, the ideographic space.
    uint32_t value = size == 1 ? lead : lead & (0xFF >> (size + 1));
    for (size_t i = 1; i < size; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {lead, 1};
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    return {value, size};
}

// The size of the character that ends just before `end`.
size_t sizeBefore(std::string_view text, size_t end) {
    // `end` must be above 0, or this wraps around; the trimming loop ensures it with `end >
    // start`.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    // The step back counts only when decoding from there ends exactly at `end`; otherwise the last
    // byte is taken alone.
    return decode(text, start).size == end - start ? end - start : 1;
}

bool isLineBreak(uint32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode's space separators and the tab.
bool isWhiteSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isWhiteSpaceOrLineBreak(uint32_t c) {
    return isWhiteSpace(c) || isLineBreak(c);
}

bool matches(std::string_view text, const std::regex& pattern) {
    return std::regex_match(text.begin(), text.end(), pattern);
}

} // namespace

namespace ZNPractical {

bool isEmpty(std::string_view text) {
    return removeWhiteSpaceAtFrontAndEnd(text).empty();
}

bool isURL(std::string_view text) {
    size_t scheme = 0;
    // Letters only: the range A-z of the usual pattern would also let [ \ ] ^ _ and `
    // through.
    while (scheme < text.size() &&
           ((text[scheme] >= 'a' && text[scheme] <= 'z') || (text[scheme] >= 'A' && text[scheme] <= 'Z')))
        ++scheme;
    // At least one letter is required, so "://host" fails; substr is valid even when the letters
    // reach the end of the text.
    if (scheme == 0 || text.substr(scheme, 3) != "://")
        return false;
    for (size_t i = scheme + 3; i < text.size();) {
        auto c = decode(text, i);
        if (isWhiteSpaceOrLineBreak(c.value))
            return false;
        i += c.size;
    }
    return true;
}

bool isValidateEmail(std::string_view text) {
    // Static, so the pattern is compiled once, on the first call, and reused afterwards.
    static const std::regex pattern(R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
    return matches(text, pattern);
}

bool isValidateMobile(std::string_view text) {
    // [^4,\D] means a digit other than 4. Three prefix digits and eight more make eleven in total.
    static const std::regex pattern(R"(^((13[0-9])|(15[^4,\D])|(18[0-9])|(17[0-9]))\d{8}$)");
    return matches(text, pattern);
}

bool isMobileNumber(std::string_view text) {
    // Each pattern covers eleven digits and one match is enough. None allows 17x, so 17012345678
    // fails here but passes isValidateMobile.
    static const std::regex patterns[] = {
        std::regex(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
        std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
        std::regex(R"(^1((33|53|8[019])[0-9]|349)\d{7}$)"),
        std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
    };
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const auto& p) { return matches(text, p); });
}

bool isExistRangeStr(std::string_view text, std::string_view part) {
    // An empty `part` is found in every text, the empty one included.
    return text.find(part) != std::string_view::npos;
}

bool isExistChinese(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto c = decode(text, i);
        if (c.value >= 0x4E00 && c.value <= 0x9FA5)
            return true;
        i += c.size;
    }
    return false;
}

bool isNumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isAlphanumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string removeWhiteSpaceAtFrontAndEnd(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        auto c = decode(text, start);
        if (!isWhiteSpaceOrLineBreak(c.value))
            break;
        start += c.size;
    }
    size_t end = text.size();
    // Stops at `start`, so a text of nothing but white space ends up empty.
    while (end > start) {
        size_t size = sizeBefore(text, end);
        if (!isWhiteSpaceOrLineBreak(decode(text, end - size).value))
            break;
        end -= size;
    }
    return std::string(text.substr(start, end - start));
}

std::string removeRedundantWhiteSpace(std::string_view text) {
    std::string result;
    std::string word;
    // Writes the blank before a word, not after it, and ignores empty words; runs of white space
    // and blanks at either end therefore add nothing: "  a \t b " becomes "a b".
    auto flush = [&] {
        if (word.empty())
            return;
        if (!result.empty())
            result += ' ';
        result += word;
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        auto c = decode(text, i);
        if (isWhiteSpace(c.value))
            flush();
        else
            word.append(text.substr(i, c.size));
        i += c.size;
    }
    // The last word has no white space after it to trigger the flush.
    flush();
    return result;
}

std::string removeAllWhiteSpace(std::string_view text) {
    std::string result(text);
    // Erasing single bytes cannot damage a longer character, whose UTF-8 bytes are all 0x80 or
    // above.
    std::erase(result, ' ');
    return result;
}

} // namespace ZNPractical
