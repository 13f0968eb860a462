#pragma once

#include "Platform/Core/Value.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Base64DecodeBytes is a strict decoder. It accepts lines ended by CR LF or LF and at
// most two "=" at the very end; anything else outside the alphabet makes the whole
// input invalid. A last group of fewer than four characters writes nothing.
//
// `length` holds the destination's size on entry. The answer is 0 on success, with
// `length` holding the bytes written (left untouched for input with nothing to
// decode); Base64BufferTooSmall when the destination is missing or too small, with
// `length` holding the size needed; Base64InvalidCharacter on bad input.
constexpr int Base64BufferTooSmall = -16;
constexpr int Base64InvalidCharacter = -18;
int Base64DecodeBytes(uint8_t* destination, size_t* length, const uint8_t* source, size_t sourceLength);

// Base64 decodes whole texts with the strict decoder.
class Base64 {
  public:
    // The decoded bytes; an empty buffer for empty or invalid text.
    static Value::Bytes decodeString(std::string_view text);
    // The 6-bit value of a character of the standard alphabet ("A"…"Z", "a"…"z",
    // "0"…"9", "+", "/"); -1 for any other byte. Every Base64 decoder shares it.
    static int alphabetIndex(uint8_t c);
};
