#pragma once

#include <string>
#include <string_view>

// Percent-encoding for the parts of a request.

// A name or value of application/x-www-form-urlencoded pairs: everything but letters,
// digits and "-._~" is escaped, a blank as %20.
std::string formURLEncode(std::string_view text);
// The same, written onto the end of `out`.
void appendFormURLEncoded(std::string& out, std::string_view text);
// A whole URL text: what may not stand in a URL is escaped, its delimiters (":/?#&="
// and the like) stay, and an escape already there is kept, so escaping twice changes
// nothing.
std::string escapeURLText(std::string_view text);
