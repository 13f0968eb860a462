#pragma once

#include "Platform/Core/Value.h"

#include <filesystem>
#include <optional>
#include <string_view>

// PropertyList reads property lists, in their XML or binary form, into Values:
// dictionaries, arrays, strings, integers, reals and booleans as themselves, data as
// bytes, a date as its seconds since 1970 and a keyed-archive reference as the
// dictionary {"CF$UID": number}, the form such references take in text. Anything that is not a whole property
// list (a JSON file, a truncated binary list, a file too large to be one) gives nothing. Stateless and
// thread-safe.
class PropertyList {
  public:
    // Files larger than this are not taken for property lists.
    static constexpr size_t MaxFileBytes = 64 * 1024 * 1024;
    // Nesting deeper than this is refused rather than followed.
    static constexpr int MaxDepth = 512;

    static std::optional<Value> decode(std::string_view bytes);
    static std::optional<Value> readFile(const std::filesystem::path& path);
};
