#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Error;

// Value is one decoded JSON value or any-object value: null, boolean, number,
// string, array, dictionary (keys kept in insertion order) or raw bytes. It has
// value semantics: copying a Value copies its contents.
//
// The readings are tolerant, the way the app's code expects decoded server data to
// behave: asking null or a number for its length or text never fails, a dictionary
// lookup on anything but a dictionary answers null, and the number readings of a
// string take its leading decimal number. Nothing here throws.
class Value {
  public:
    // The library's JSON with dictionaries in insertion order.
    using Json = nlohmann::ordered_json;
    using Bytes = std::vector<uint8_t>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_json(b) {}
    Value(int i) : m_json(static_cast<int64_t>(i)) {}
    Value(long i) : m_json(static_cast<int64_t>(i)) {}
    Value(long long i) : m_json(static_cast<int64_t>(i)) {}
    Value(unsigned i) : m_json(static_cast<int64_t>(i)) {}
    Value(unsigned long i) : m_json(static_cast<uint64_t>(i)) {}
    Value(unsigned long long i) : m_json(static_cast<uint64_t>(i)) {}
    Value(double d) : m_json(d) {}
    Value(float f) : m_json(static_cast<double>(f)) {}
    Value(const char* s) : m_json(std::string(s ? s : "")) {}
    Value(std::string s) : m_json(std::move(s)) {}
    Value(std::string_view s) : m_json(std::string(s)) {}
    explicit Value(Json json) : m_json(std::move(json)) {}

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value() {
        if (m_json.is_structured())
            freeContents();
    }

    static Value object() { return Value(Json::object()); }
    static Value array() { return Value(Json::array()); }
    static Value bytes(Bytes data) { return Value(Json::binary(std::move(data))); }

    // Decodes JSON text. Bad text (or nesting deeper than MaxDepth) gives nothing and,
    // when asked for, an error that says why. Never throws.
    static constexpr int MaxDepth = 512;
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    // Compact JSON text; invalid UTF-8 in strings is replaced, bytes are written as an
    // array of numbers.
    std::string dump() const;

    bool isNull() const { return m_json.is_null() || m_json.is_discarded(); }
    bool isBool() const { return m_json.is_boolean(); }
    bool isNumber() const { return m_json.is_number() || m_json.is_boolean(); }
    bool isInteger() const { return m_json.is_number_integer(); }
    bool isString() const { return m_json.is_string(); }
    bool isArray() const { return m_json.is_array(); }
    bool isObject() const { return m_json.is_object(); }
    bool isBytes() const { return m_json.is_binary(); }

    // Readings. Numbers and booleans read as themselves (clamped into the result's
    // range), strings by their leading number, everything else as 0 / NO.
    int32_t intValue() const { return clampToInt32(integerReading(m_json)); }
    int64_t longLongValue() const { return integerReading(m_json); }
    double doubleValue() const { return doubleReading(m_json); }
    float floatValue() const { return static_cast<float>(doubleReading(m_json)); }
    bool boolValue() const { return boolReading(m_json); }

    // The text of a string, or the decimal text of a number; nothing (nil) otherwise.
    std::optional<std::string> str() const { return textReading(m_json); }
    // The string form used when a value is written into text ("%@"): strings and
    // numbers as str(), null as "<null>", containers as JSON.
    std::string description() const;
    // The length of the text in UTF-16 units: a string's own, a number's decimal text's,
    // 0 for anything else. Every length and range of text in the system (NSRange, the
    // input limits of the fields) counts these units, so a length and a range taken from
    // one text always agree; a character outside the basic plane counts 2.
    size_t length() const;

    // Containers. Lookups on the wrong kind answer null; counts answer 0.
    bool contains(std::string_view key) const;
    Value get(std::string_view key) const;
    Value at(size_t index) const;
    size_t count() const;
    // Writing into null makes it a dictionary (set) or an array (append) first;
    // writing into any other kind does nothing.
    void set(std::string key, Value value);
    void append(Value value);
    void remove(std::string_view key);
    std::vector<std::string> keys() const;

    // Raw bytes, or an empty buffer for any other kind.
    const Bytes& bytesValue() const;

    const Json& json() const { return m_json; }
    Json& json() { return m_json; }

    bool operator==(const Value& other) const { return m_json == other.m_json; }

    // The readings on a raw JSON node, for code that walks decoded data in place.
    static int64_t integerReading(const Json& json);
    static double doubleReading(const Json& json);
    static bool boolReading(const Json& json);
    static std::optional<std::string> textReading(const Json& json);
    static std::string description(const Json& json);
    static std::string dump(const Json& json);
    // Makes `target`, which holds null, the node made from `args`, where it lies. A null
    // owns nothing, so it is built over without being destroyed first: no temporary node
    // is made, swapped in and destroyed with the null. For code that fills many fresh
    // nodes (decoding, mapping onto new objects).
    template <class... Args> static Json& makeOverNull(Json& target, Args&&... args) {
        return *std::construct_at(&target, std::forward<Args>(args)...);
    }
    // The readings of a text: its leading decimal number after blanks and a sign.
    static int64_t integerReading(std::string_view text);
    static double doubleReading(std::string_view text);
    static bool boolReading(std::string_view text);
    // How every number prints: integers plainly, other numbers in their shortest
    // round-trip form (12.5), booleans as 1 and 0.
    static std::string numberText(const Json& number);
    static size_t utf16Length(std::string_view utf8);
    static int32_t clampToInt32(int64_t value);

  private:
    void freeContents() noexcept;

    Json m_json;
};
