#pragma once

#include "Platform/Core/Value.h"

#include <cstddef>
#include <string>
#include <string_view>

// Base64 with optional line breaks, and a lenient decoder that reads up to the first
// "=".
namespace NSDataBase64Additions {

// Base64 with "=" padding and no line breaks.
std::string base64Encoding(const Value::Bytes& data);
// Base64 with "=" padding; when `lineLength` is above 0 a "\n" follows every line of
// the smallest multiple of 4 characters that is at least `lineLength`, the last line
// included when it is full.
std::string base64EncodingWithLineLength(const Value::Bytes& data, size_t lineLength);
// Decodes while skipping every character outside the alphabet, and stops at the first
// "=". A last group that is not closed by "=" is dropped, as is a single character
// before "=".
Value::Bytes initWithBase64EncodedString(std::string_view text);
Value::Bytes dataWithBase64EncodedString(std::string_view text);

} // namespace NSDataBase64Additions
