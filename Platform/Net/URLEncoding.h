#pragma once

#include <string>
#include <string_view>

// Percent-encoding for the parts of a request.

// A name or value of application/x-www-form-urlencoded pairs: everything but letters,
// digits and "-._~" is escaped, a blank as %20.
std::string formURLEncode(std::string_view text);
// One pair "name=value" of a form body or query, both parts encoded as above, written
// onto the end of `out`; the caller writes the "&" between pairs.
void appendFormPair(std::string& out, std::string_view name, std::string_view value);
// A whole URL text: what may not stand in a URL is escaped, its delimiters (":/?#&="
// and the like) stay, and an escape already there is kept, so escaping twice changes
// nothing.
std::string escapeURLText(std::string_view text);
