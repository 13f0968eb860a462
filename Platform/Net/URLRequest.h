#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Net/HTTPHeaderFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// URLRequest is a plain value describing one HTTP request: address, method, header
// fields, body, time-out and the certificate authorities it trusts. The header fields
// go out in the order they were first set.
struct URLRequest {
    // Seconds the whole exchange may take before it fails with the time-out error.
    static constexpr double DefaultTimeoutInterval = 60.0;

    URLRequest() = default;
    explicit URLRequest(std::string url, double timeoutInterval = DefaultTimeoutInterval)
        : url(std::move(url)), timeoutInterval(timeoutInterval) {}

    std::string url;
    std::string httpMethod = "GET";
    HTTPHeaderFields headerFields;
    Value::Bytes httpBody;
    // Zero or less means no limit.
    double timeoutInterval = DefaultTimeoutInterval;
    // A PEM file of the certificate authorities to trust instead of the defaults; empty
    // means the one the settings name (Settings::caBundlePath), or else the system's.
    std::string caBundlePath;

    // Sets a header, replacing one of the same name.
    void setValue(std::string value, std::string_view field) {
        setHeaderFieldValue(headerFields, field, std::move(value));
    }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headerFieldValue(headerFields, field);
    }
};
