/*
 * Percent-encodes text byte by byte, so a UTF-8 letter outside ASCII becomes one escape for each
 * of its bytes. The form functions escape everything outside the unreserved set and share one
 * appending loop; escapeURLText() works on a whole address and also lets delimiters and finished
 * escapes through.
 */
#include "Platform/Net/URLEncoding.h"

#include <cctype>

namespace {

// Letters, digits and "-._~", the characters no part of a URL escapes. ASCII letters and
// digits only, whatever the locale says is a letter.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEscaped(std::string& out, char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Unsigned, or a byte from 0x80 up could be negative and index outside the table. "/" is 0x2F,
    // giving the digits 2 and 15: "%2F".
    const auto byte = static_cast<unsigned char>(c);
    const char escape[3] = {'%', hex[byte >> 4], hex[byte & 15]};
    out.append(escape, sizeof escape);
}

void appendFormURLEncoded(std::string& out, std::string_view text) {
    for (char c : text) {
        if (isUnreserved(c))
            out += c;
        else
            appendEscaped(out, c);
    }
}

} // namespace

std::string formURLEncode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    appendFormURLEncoded(result, text);
    return result;
}

void appendFormPair(std::string& out, std::string_view name, std::string_view value) {
    appendFormURLEncoded(out, name);
    out += '=';
    appendFormURLEncoded(out, value);
}

std::string escapeURLText(std::string_view text) {
    static constexpr std::string_view delimiters = ":/?#[]@!$&'()*+,;=";
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only a "%" with two hex digits after it is kept: "%41" stays, "100%" becomes "100%25".
        // The digits themselves pass on the next rounds as unreserved.
        bool escapeAlready = c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
        if (isUnreserved(c) || delimiters.find(c) != std::string_view::npos || escapeAlready)
            result += c;
        else
            appendEscaped(result, c);
    }
    return result;
}
