#include "Platform/Core/JsonDecoder.h"

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using Json = Value::Json;

Json build(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        auto elements = element.get_array().value_unsafe();
        Json::array_t array;
        array.reserve(elements.size());
        for (auto item : elements)
            array.push_back(build(item));
        return Json(std::move(array));
    }
    case Type::OBJECT: {
        auto members = element.get_object().value_unsafe();
        Json object(Json::value_t::object);
        auto& built = object.get_ref<Json::object_t&>();
        built.reserve(members.size());
        for (auto [key, value] : members) {
            auto same = std::find_if(built.begin(), built.end(), [key = key](const auto& m) { return m.first == key; });
            if (same != built.end())
                same->second = build(value);
            else
                built.emplace_back(std::string(key), build(value));
        }
        return object;
    }
    case Type::INT64: {
        int64_t number = element.get_int64().value_unsafe();
        return number < 0 ? Json(number) : Json(static_cast<uint64_t>(number));
    }
    case Type::UINT64:
        return Json(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return Json(element.get_double().value_unsafe());
    case Type::STRING:
        return Json(std::string(element.get_string().value_unsafe()));
    case Type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case Type::NULL_VALUE:
        break;
    }
    return Json();
}

// Set once the thread's kept parser is destroyed: the main thread's static objects are
// destroyed after its thread-local ones, and may still decode in their destructors.
thread_local bool keptParserGone = false;

// A parser that refuses nesting deeper than Value's limit. One that could not make its
// buffers is not used: it would grow them later with the parser's own, deeper limit.
struct LimitedParser {
    simdjson::dom::parser parser;
    bool ready = parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, Value::MaxDepth) == simdjson::SUCCESS;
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
    return build(root);
}
