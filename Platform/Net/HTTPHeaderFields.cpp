/*
 * Looks up and replaces fields in an ordered list by linear search, with one case-blind comparison
 * behind both.
 */
#include "Platform/Net/HTTPHeaderFields.h"

#include <algorithm>
#include <strings.h>

bool sameHeaderName(std::string_view a, std::string_view b) {
    // The sizes are compared first so that strncasecmp stays inside both views, which need not end
    // in a null.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> headerFieldValue(const HTTPHeaderFields& fields, std::string_view name) {
    for (const auto& [field, value] : fields)
        if (sameHeaderName(field, name))
            return value;
    return std::nullopt;
}

void setHeaderFieldValue(HTTPHeaderFields& fields, std::string_view name, std::string value) {
    auto first = std::find_if(fields.begin(), fields.end(),
                              [&](const auto& field) { return sameHeaderName(field.first, name); });
    if (first == fields.end()) {
        fields.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    // Setting "accept" to "c" in Accept: a, Host: h, ACCEPT: b leaves Accept: c, Host: h.
    fields.erase(std::remove_if(std::next(first), fields.end(),
                                [&](const auto& field) { return sameHeaderName(field.first, name); }),
                 fields.end());
}
