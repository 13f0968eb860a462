#pragma once

#include "Platform/Core/Value.h"

#include <string_view>

// Number reads of one dictionary entry.
namespace Orvel {

// The entry when it is a number; else a number made from its integer reading (0 when
// it has none).
Value numberiForKey(const Value& dictionary, std::string_view key);
// The entry when it is a number; else a number made from its float reading.
Value numberfForKey(const Value& dictionary, std::string_view key);

} // namespace Orvel
