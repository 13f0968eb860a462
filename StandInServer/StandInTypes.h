#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using StandInJson = nlohmann::ordered_json;
using StandInFields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart body as it arrived: its header lines exactly as sent, the
// names and values read from them, and its bytes.
struct ReceivedPart {
    std::string rawHeaders; // the header lines, CR LF separated, without the blank line
    StandInFields headers;  // name and value of each header line, split at the first ':'
    std::string name;       // from Content-Disposition
    std::optional<std::string> filename;
    std::string contentType; // the Content-Type value with surrounding blanks removed
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
};

// One request as the stand-in received it, kept for tests to inspect.
struct ReceivedRequest {
    std::string method;
    std::string path;   // decoded path without the query
    std::string target; // the request target exactly as sent
    StandInFields headers;
    StandInFields fields;       // query pairs, then form pairs or text parts, decoded, in the order sent
    size_t queryFieldCount = 0; // how many of `fields` came from the query
    std::vector<ReceivedPart> parts;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> field(std::string_view name) const;
    // A field of the body (form or multipart), never of the query.
    std::optional<std::string> bodyField(std::string_view name) const;
};

// How a finished maintenance order ends.
enum class OrderOutcome { NativeReport, WebReport, Failed };

// The answer of one application endpoint: the envelope's three keys.
struct ApiAnswer {
    int code = 0;
    std::optional<std::string> msg;
    std::optional<StandInJson> data;

    static ApiAnswer success(std::string msg, std::optional<StandInJson> data = std::nullopt) {
        return {0, std::move(msg), std::move(data)};
    }
    static ApiAnswer failure(std::string msg, int code = 1) { return {code, std::move(msg), std::nullopt}; }
    StandInJson envelope() const;
};

// What an endpoint handler gets: the request and, when it carried a live token, the user.
struct ApiCall {
    const ReceivedRequest& request;
    long long userId = 0;

    std::string field(std::string_view name) const { return request.field(name).value_or(""); }
    bool has(std::string_view name) const { return request.field(name).has_value(); }
    // Passwords and codes are taken from the body only: in a query they would end up in logs.
    std::string secret(std::string_view name) const { return request.bodyField(name).value_or(""); }
};
