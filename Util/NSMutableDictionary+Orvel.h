#pragma once

#include "Platform/Core/Value.h"

#include <string>

// Stores scalars as numbers in a dictionary or an array (see Value::set and append).
namespace Orvel {

void setFloat(Value& dictionary, float value, std::string key);
void setInt(Value& dictionary, int32_t value, std::string key);
void setBool(Value& dictionary, bool value, std::string key);
void addFloat(Value& array, float value);
void addInt(Value& array, int32_t value);
void addBool(Value& array, bool value);

} // namespace Orvel
