#pragma once

#include "Platform/Core/Value.h"

#include <string>

namespace Unicode {

// The dictionary's description with every escaped character (\uXXXX, surrogate pairs
// joined) written as the character itself in UTF-8. An escape that does not stand for
// a character is kept as it is.
std::string my_description(const Value& dictionary);

} // namespace Unicode
