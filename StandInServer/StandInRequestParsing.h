#pragma once

#include "StandInServer/StandInTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// StandInRequestParsing reads the parts of a request the HTTP library leaves to the
// stand-in: form pairs and multipart bodies, kept exactly as sent so tests can inspect
// them. Every function takes outside bytes, so none may crash, loop or grow without
// bound on any input. Pure functions; no state.
class StandInRequestParsing {
  public:
    // Appends the name=value pairs of a form body or query, percent-decoded ('+' is a
    // blank), in the order sent; empty pairs are skipped.
    static void parseForm(std::string_view text, StandInFields& fields);
    // Reads a parameter such as name="x" or boundary=y out of a header value.
    static std::optional<std::string> headerParameter(std::string_view value, std::string_view parameter);
    // No request of the application has more than a few parts; a body with more is refused.
    static constexpr size_t kMaxParts = 100;
    // The parts of a multipart body with this boundary, up to the first malformed one;
    // nullopt when there are more than kMaxParts.
    static std::optional<std::vector<ReceivedPart>> parseMultipart(const std::string& body,
                                                                   const std::string& boundary);
    // The text without surrounding blanks and tabs.
    static std::string trim(std::string_view text);
};
