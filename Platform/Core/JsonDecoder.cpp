#include "Platform/Core/JsonDecoder.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

using Json = Value::Json;

// One of 64 bits for a key, chosen by its length and last byte.
uint64_t keyBit(std::string_view key) {
    const unsigned last = key.empty() ? 0u : static_cast<unsigned char>(key.back());
    return uint64_t{1} << ((key.size() * 7 + last) & 63);
}

// Writes the element into `target`, which holds null. Each node is built where it stays,
// inside its parent, instead of apart and then moved in.
void build(simdjson::dom::element element, Json& target) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        auto elements = element.get_array().value_unsafe();
        auto& built = Value::makeOverNull(target, Json::value_t::array).get_ref<Json::array_t&>();
        built.reserve(elements.size());
        for (auto item : elements)
            build(item, built.emplace_back());
        return;
    }
    case Type::OBJECT: {
        auto members = element.get_object().value_unsafe();
        auto& built = Value::makeOverNull(target, Json::value_t::object).get_ref<Json::object_t&>();
        built.reserve(members.size());
        // A key whose bit no earlier key set is new; only the others are looked for among
        // the entries so far.
        uint64_t seen = 0;
        for (auto [key, value] : members) {
            const uint64_t bit = keyBit(key);
            if (seen & bit) {
                auto same = std::find_if(built.begin(), built.end(),
                                         [key = key](const auto& m) { return m.first == key; });
                if (same != built.end()) {
                    same->second = nullptr;
                    build(value, same->second);
                    continue;
                }
            }
            seen |= bit;
            auto& entry =
                built.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>());
            build(value, entry.second);
        }
        return;
    }
    case Type::INT64: {
        int64_t number = element.get_int64().value_unsafe();
        if (number < 0)
            Value::makeOverNull(target, number);
        else
            Value::makeOverNull(target, static_cast<uint64_t>(number));
        return;
    }
    case Type::UINT64:
        Value::makeOverNull(target, element.get_uint64().value_unsafe());
        return;
    case Type::DOUBLE:
        Value::makeOverNull(target, element.get_double().value_unsafe());
        return;
    case Type::STRING: {
        auto text = element.get_string().value_unsafe();
        Value::makeOverNull(target, Json::value_t::string)
            .get_ref<Json::string_t&>()
            .assign(text.data(), text.size());
        return;
    }
    case Type::BOOL:
        Value::makeOverNull(target, element.get_bool().value_unsafe());
        return;
    case Type::NULL_VALUE:
        break;
    }
}

// Set once the thread's kept parser is destroyed: the main thread's static objects are
// destroyed after its thread-local ones, and may still decode in their destructors.
thread_local bool keptParserGone = false;

// A parser that refuses nesting deeper than Value's limit. One that could not make its
// buffers is not used: it would grow them later with the parser's own, deeper limit.
struct LimitedParser {
    simdjson::dom::parser parser;
    bool ready =
        parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, Value::MaxDepth) == simdjson::SUCCESS;
};

struct KeptParser : LimitedParser {
    ~KeptParser() { keptParserGone = true; }
};

} // namespace

std::optional<Value::Json> JsonDecoder::decode(std::string_view text) {
    // Empty text is no JSON (and its data may be null, which the parser would copy).
    if (text.empty())
        return std::nullopt;
    std::optional<LimitedParser> once;
    LimitedParser* limited = nullptr;
    if (text.size() <= KeptBufferLimit && !keptParserGone) {
        thread_local KeptParser kept;
        limited = &kept;
    } else {
        limited = &once.emplace();
    }
    if (!limited->ready)
        return std::nullopt;
    simdjson::dom::element root;
    if (limited->parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<Value::Json> decoded(std::in_place);
    build(root, *decoded);
    return decoded;
}
