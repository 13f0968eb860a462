#pragma once

#include "Platform/Net/HTTPHeaderFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// URLResponse is a plain value: the head of one HTTP reply.
struct URLResponse {
    // The address that answered, after any redirects were followed.
    std::string url;
    int statusCode = 0;
    // The body length the reply announced, or -1 when it announced none.
    int64_t expectedContentLength = -1;
    HTTPHeaderFields headerFields;

    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headerFieldValue(headerFields, field);
    }
};
