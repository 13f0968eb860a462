#pragma once

#include "Platform/Core/Value.h"

#include <optional>
#include <string_view>

// KeyedArchive writes and reads the platform's keyed archive: a binary property list
// whose "$objects" array holds every archived object once and whose "$top"
// dictionary names the root object under a key. Strings, numbers and data are stored
// as themselves; dictionaries, arrays and null as objects of the classes the platform
// decodes them with ("NSDictionary", "NSArray", "NSNull").
//
// Reading accepts what the platform writes for those kinds (mutable classes and the
// wrapped "NS.string" / "NS.data" forms included) and nothing else: an archive that
// names another class, points outside its objects or nests too deeply gives nothing
// rather than a partial value. Stateless and thread-safe.
class KeyedArchive {
  public:
    static constexpr std::string_view RootKey = "root";

    static Value::Bytes archive(const Value& root, std::string_view key = RootKey);
    static std::optional<Value> unarchive(std::string_view bytes, std::string_view key = RootKey);
    static std::optional<Value> unarchive(const Value::Bytes& bytes, std::string_view key = RootKey);
};
