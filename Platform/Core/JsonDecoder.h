#pragma once

#include "Platform/Core/Value.h"

#include <optional>
#include <string_view>

// JsonDecoder reads JSON text with a vectorised parser and builds the tree Value
// holds: the same tree as the JSON library's own parser gives (a repeated key keeps its
// first place and its last value; a non-negative integer is unsigned), made faster, as
// it reads many bytes per step and makes each dictionary and array at its final size.
//
// It answers nothing for any text it does not take (bad text, nesting deeper than
// Value::MaxDepth, and integers beyond 64 bits, which the JSON library reads as floating
// point): such text is the JSON library's to decode or to refuse in its own words.
// Thread-safe; each thread keeps its own parser's buffers, for texts up to
// KeptBufferLimit.
class JsonDecoder {
  public:
    static constexpr size_t KeptBufferLimit = 1 << 20;
    static std::optional<Value::Json> decode(std::string_view text);
};
