#include "Platform/Net/URLEncoding.h"

#include "Platform/Net/CurlGlobal.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>

std::string formURLEncode(std::string_view text) {
    // curl reads a length of 0 as "up to the first NUL", which for a view into a longer
    // text would escape the bytes after it.
    if (text.empty())
        return {};
    ensureCurlGlobalInit();
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        return {};
    std::string result(escaped);
    curl_free(escaped);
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
