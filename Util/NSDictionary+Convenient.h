#pragma once

#include "Platform/Core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Typed reads of one dictionary entry. The entry is looked up as Value::get does, so a
// receiver that is not a dictionary, a missing key and null all read as nothing.
namespace Convenient {

// The entry when it is a string, its decimal text when it is a number, else nothing.
std::optional<std::string> stringForKey(const Value& dictionary, std::string_view key);
// The entry when it is an array, else null.
Value arrayForKey(const Value& dictionary, std::string_view key);
// The entry when it is a dictionary, else null.
Value dictForKey(const Value& dictionary, std::string_view key);
// The readings of a string or number entry; 0 / NO for anything else.
int32_t intForKey(const Value& dictionary, std::string_view key);
float floatForKey(const Value& dictionary, std::string_view key);
bool boolForKey(const Value& dictionary, std::string_view key);

} // namespace Convenient
