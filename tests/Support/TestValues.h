#pragma once

#include "Platform/Core/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The small conversions tests write their inputs and read their outputs with.

// The value the JSON text reads as; a text that does not read fails the test and gives null.
inline Value jsonValue(std::string_view text) {
    auto value = Value::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Value());
}

// The text's bytes.
inline Value::Bytes bytesOf(std::string_view text) {
    return Value::Bytes(text.begin(), text.end());
}

// The bytes as text.
inline std::string textOf(const Value::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
