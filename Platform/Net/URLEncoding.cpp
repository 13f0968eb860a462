#include "Platform/Net/URLEncoding.h"

#include <cctype>
#include <cstdio>

void appendFormURLEncoded(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII letters and digits only, whatever the locale says is a letter.
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            const char escape[3] = {'%', hex[byte >> 4], hex[byte & 15]};
            out.append(escape, sizeof escape);
        }
    }
}

std::string formURLEncode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    appendFormURLEncoded(result, text);
    return result;
}

std::string escapeURLText(std::string_view text) {
    static constexpr std::string_view kept = "-._~:/?#[]@!$&'()*+,;=";
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool escapeAlready = c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
        if (std::isalnum(static_cast<unsigned char>(c)) || kept.find(c) != std::string_view::npos ||
            escapeAlready) {
            result += c;
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            result += code;
        }
    }
    return result;
}
