/*
 * Looks up headers and fields of a received request by name and builds the JSON envelope of an
 * answer. The lookups share one linear search that returns a copy of the first match, so of
 * duplicates the earliest sent wins.
 */
#include "StandInServer/StandInTypes.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>

namespace {

// Header names match in any ASCII case, field names exactly.
std::optional<std::string> find(const StandInFields& fields, std::string_view name, bool ignoreCase) {
    for (auto& [key, value] : fields) {
        if (ignoreCase ? (key.size() == name.size() && strncasecmp(key.data(), name.data(), key.size()) == 0)
                       : key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReceivedPart::header(std::string_view name) const {
    return find(headers, name, true);
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    return find(headers, name, true);
}

std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
    return find(fields, name, false);
}

std::optional<std::string> ReceivedRequest::bodyField(std::string_view name) const {
    // With 2 query fields out of 5, the last 3 are searched. The min keeps the start within the
    // list.
    StandInFields body(fields.begin() + static_cast<std::ptrdiff_t>(std::min(queryFieldCount, fields.size())),
                       fields.end());
    return find(body, name, false);
}

// An absent msg or data leaves its key out instead of writing null.
StandInJson ApiAnswer::envelope() const {
    StandInJson json = StandInJson::object();
    json["code"] = code;
    if (msg)
        json["msg"] = *msg;
    if (data)
        json["data"] = *data;
    return json;
}
