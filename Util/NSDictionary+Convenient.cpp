/*
 * Reads one entry of a JSON dictionary as a wanted type. Each reader looks the key up through
 * entry and falls back to nothing, null, 0 or false when there is no entry.
 */
#include "Util/NSDictionary+Convenient.h"

namespace {

// The entry in place, or nullptr, so that reading a number does not copy the entry.
const Value::Json* entry(const Value& dictionary, std::string_view key) {
    const auto& json = dictionary.json();
    if (!json.is_object())
        return nullptr;
    auto it = json.find(key);
    // The pointer leads into the dictionary's own JSON, so it must not outlive the dictionary or a
    // change to it. A key that holds null still gives a pointer, and the readers deal with the
    // type.
    return it == json.end() ? nullptr : &*it;
}

} // namespace

namespace Convenient {

std::optional<std::string> stringForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    return json ? Value::textReading(*json) : std::nullopt;
}

Value arrayForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    // The type is tested before the copy, so an entry of another type costs no copy and gives
    // null.
    return json && json->is_array() ? Value(*json) : Value();
}

Value dictForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    return json && json->is_object() ? Value(*json) : Value();
}

int32_t intForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    // The reading is clamped before it is returned, so a number beyond 32 bits stops at the limit
    // instead of wrapping.
    return json ? Value::clampToInt32(Value::integerReading(*json)) : 0;
}

float floatForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    return json ? static_cast<float>(Value::doubleReading(*json)) : 0.0f;
}

bool boolForKey(const Value& dictionary, std::string_view key) {
    const auto* json = entry(dictionary, key);
    return json ? Value::boolReading(*json) : false;
}

} // namespace Convenient
