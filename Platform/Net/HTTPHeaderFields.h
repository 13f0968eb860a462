#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header fields of a request or a response, in the order they were set or received.
// Names compare without regard to case, as HTTP defines them.
using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

bool sameHeaderName(std::string_view a, std::string_view b);
// The value of the first field with this name.
std::optional<std::string> headerFieldValue(const HTTPHeaderFields& fields, std::string_view name);
// Replaces the first field with this name (dropping any later ones), or appends it.
void setHeaderFieldValue(HTTPHeaderFields& fields, std::string_view name, std::string value);
