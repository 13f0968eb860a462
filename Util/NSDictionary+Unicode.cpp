#include "Util/NSDictionary+Unicode.h"

#include "Platform/Core/HexDigit.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// Needs all six bytes from `at` to lie inside the text, so a caller may pass a position at the end
// and simply get nullopt.
std::optional<uint32_t> hexUnit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || (text[at + 1] != 'u' && text[at + 1] != 'U'))
        return std::nullopt;
    uint32_t unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        unit = (unit << 4) | static_cast<uint32_t>(digit);
    }
    return unit;
}

// U+4E2D, for example, takes the three-byte branch and becomes E4 B8 AD.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

namespace Unicode {

std::string my_description(const Value& dictionary) {
    std::string text = dictionary.description();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            // An escaped backslash: what follows it is text, not an escape.
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        auto unit = hexUnit(text, i);
        if (!unit) {
            out.push_back(text[i++]);
            continue;
        }
        if (*unit >= 0xD800 && *unit < 0xDC00) {
            auto low = hexUnit(text, i + 6);
            if (low && *low >= 0xDC00 && *low < 0xE000) {
                appendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                i += 12;
                continue;
            }
        }
        if (*unit >= 0xD800 && *unit < 0xE000) {
            // A lone surrogate is no character; keep its escape.
            out.append(text, i, 6);
        } else {
            appendUtf8(out, *unit);
        }
        i += 6;
    }
    return out;
}

} // namespace Unicode
