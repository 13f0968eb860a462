/*
 * Turns a URL text into a scheme, a host and decoded query items by way of a short-lived libcurl
 * URL handle. parse() makes sure curl is initialised, lets curl judge and split the text, then
 * cuts up the query itself. The handle is freed before parse() returns, so the object keeps only
 * its own strings and queryValue() needs no curl.
 */
#include "Platform/Net/URLComponents.h"

#include "Platform/Net/CurlGlobal.h"

#include <curl/curl.h>

namespace {

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string result(text);
    curl_free(text);
    return result;
}

std::string decoded(std::string_view text) {
    int length = 0;
    char* plain = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain)
        return {};
    // curl's length is used because an escaped %00 would end a C string early.
    std::string result(plain, static_cast<size_t>(length));
    curl_free(plain);
    return result;
}

} // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view url) {
    ensureCurlGlobalInit();
    CURLU* handle = curl_url();
    if (!handle)
        return std::nullopt;
    std::string text(url);
    std::optional<URLComponents> result;
    // Without this flag curl refuses a scheme it has no protocol for.
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        URLComponents components;
        components.m_scheme = part(handle, CURLUPART_SCHEME).value_or("");
        components.m_host = part(handle, CURLUPART_HOST).value_or("");
        // Fetched without decoding, so an escaped delimiter can't split an item: "a=1%262" becomes
        // "a" with the value "1&2".
        std::string query = part(handle, CURLUPART_QUERY).value_or("");
        size_t start = 0;
        while (start < query.size()) {
            size_t end = query.find('&', start);
            if (end == std::string::npos)
                end = query.size();
            std::string_view item(query.data() + start, end - start);
            if (!item.empty()) {
                // Only the first "=" divides: "a=b=c" gives "a" and "b=c".
                size_t equals = item.find('=');
                if (equals == std::string_view::npos)
                    components.m_queryItems.emplace_back(decoded(item), "");
                else
                    components.m_queryItems.emplace_back(decoded(item.substr(0, equals)),
                                                         decoded(item.substr(equals + 1)));
            }
            start = end + 1;
        }
        result = std::move(components);
    }
    curl_url_cleanup(handle);
    return result;
}

std::optional<std::string> URLComponents::queryValue(std::string_view name) const {
    for (const auto& [key, value] : m_queryItems)
        if (key == name)
            return value;
    return std::nullopt;
}
