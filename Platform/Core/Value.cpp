/*
 * Turns JSON text into a value tree and back, and reads numbers, truth and text out of nodes of
 * whatever kind they hold. Parsing tries JsonDecoder first and falls back to the nlohmann parser,
 * which also supplies the error text. The readings work in two layers: an overload on a JSON node
 * switches on its type and hands strings to the overload on text, which skips blanks and a sign
 * before looking at digits. Container edits check the node's kind before touching it, and a
 * destructor helper takes large trees apart in place.
 */
#include "Platform/Core/Value.h"

#include "Platform/Core/DecimalDigit.h"
#include "Platform/Core/Error.h"
#include "Platform/Core/JsonDecoder.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A fixed ASCII set, so the answer depends on no locale and bytes of 0x80 and above are simply not
// blank.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Converts towards zero (-2.7 gives -2) and saturates, because casting a double outside the int64
// range is undefined.
int64_t clampDouble(double d) {
    if (std::isnan(d))
        return 0;
    // This constant is 2^63, one more than the largest int64, so a double equal to it must
    // saturate too.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// The deepest nesting of arrays and dictionaries in JSON text, counted outside strings.
// Checked before decoding so hostile input cannot exhaust the stack of later walks.
// Strings, most of an answer's bytes, are skipped with memchr to their closing quote.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        char c = *p;
        if (c == '"') {
            // The closing quote is the first one not escaped by an odd run of backslashes.
            const char* open = p;
            for (;;) {
                // The search starts after the last quote seen. For "a\"b" the first hit has one
                // backslash before it and is skipped; for "a\\" the hit has two, which escape each
                // other, so the string ends there.
                auto* quote =
                    static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
                // An unclosed string runs to the end of the text, so no further bracket counts;
                // the parser gets to report the fault.
                if (!quote)
                    return true;
                p = quote;
                size_t backslashes = 0;
                for (const char* q = quote - 1; q > open && *q == '\\'; --q)
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// How deep freeContents() frees containers itself; deeper ones are left to the library.
constexpr int FreedInPlaceDepth = 32;

// Frees the children of a container, depth first, each where it lies. The library's own
// destructor would first move every child of a container onto a stack of its own (so
// that no nesting can exhaust the call stack) and free it from there: two moves and
// three destructions a node, where this needs one destruction. Below FreedInPlaceDepth
// the children go through the library's destructor after all.
void freeChildren(Value::Json& json, int depth) {
    // Inner containers must be emptied before clear() runs on the outer one; otherwise the
    // library's destructor would meet full children and do its costly moving. Scalars, strings and
    // bytes hold no nodes and are left alone.
    if (json.is_object()) {
        auto& entries = json.get_ref<Value::Json::object_t&>();
        if (depth > 0)
            for (auto& entry : entries)
                if (entry.second.is_structured())
                    freeChildren(entry.second, depth - 1);
        entries.clear();
    } else if (json.is_array()) {
        auto& elements = json.get_ref<Value::Json::array_t&>();
        if (depth > 0)
            for (auto& element : elements)
                if (element.is_structured())
                    freeChildren(element, depth - 1);
        elements.clear();
    }
}

// One static object, so that bytesValue() can return a reference that does not dangle when there
// are no bytes.
const Value::Bytes& emptyBytes() {
    static const Value::Bytes empty;
    return empty;
}

} // namespace

// Called from the destructor for arrays and dictionaries. It leaves an empty container, which
// m_json's own destructor then frees.
void Value::freeContents() noexcept {
    freeChildren(m_json, FreedInPlaceDepth);
}

std::optional<Value> Value::parse(std::string_view text, Error* error) {
    auto fail = [&](std::string why) -> std::optional<Value> {
        if (error)
            *error = Error(Error::GeneralDomain, -1, "Bad JSON: " + why);
        return std::nullopt;
    };
    // Text that JsonDecoder accepts returns here, and `error` is not written. The nesting check
    // guards the library's parser below.
    if (auto decoded = JsonDecoder::decode(text))
        return Value(std::move(*decoded));
    if (!nestingWithin(text, MaxDepth))
        return fail("nesting deeper than " + std::to_string(MaxDepth));
    try {
        return Value(Json::parse(text.begin(), text.end()));
    } catch (const Json::parse_error& e) {
        // Only where and what kind of fault: the parser's message quotes the text it
        // last read, and the text may hold a secret (a settings file, an answer).
        std::string what = e.what();
        if (auto cut = what.find("; last read"); cut != std::string::npos)
            what.erase(cut);
        if (auto at = what.find("parse error at "); at != std::string::npos)
            what.erase(0, at + 15);
        return fail(what);
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
}

std::string Value::dump() const {
    return dump(m_json);
}

std::string Value::dump(const Json& json) {
    try {
        // The library's default handler throws on invalid UTF-8; `replace` writes a substitute
        // character and keeps the rest of the output.
        return json.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception&) {
        return "null";
    }
}

std::string Value::description() const {
    return description(m_json);
}

std::string Value::description(const Json& json) {
    // Text comes first so that a string on its own appears without quotes. Inside a container it
    // goes through dump() and keeps them: a stays a, but an array holding it gives ["a"].
    if (auto text = textReading(json))
        return std::move(*text);
    if (json.is_null() || json.is_discarded())
        return "<null>";
    return dump(json);
}

// Numbers are measured as printed: 12.5 has length 4 and true, printed as 1, has length 1.
size_t Value::length() const {
    auto text = str();
    return text ? utf16Length(*text) : 0;
}

// True also for a key whose value is null, which get() cannot tell from a missing key.
bool Value::contains(std::string_view key) const {
    return m_json.is_object() && m_json.contains(key);
}

// The answer is a deep copy, so changing it leaves this dictionary as it was, and fetching a large
// subtree costs a full copy. Code that only reads can walk json() instead.
Value Value::get(std::string_view key) const {
    if (!m_json.is_object())
        return {};
    auto it = m_json.find(key);
    return it == m_json.end() ? Value() : Value(*it);
}

Value Value::at(size_t index) const {
    // The library's operator[] does not check the bounds of a constant array, so the index is
    // tested first.
    if (!m_json.is_array() || index >= m_json.size())
        return {};
    return Value(m_json[index]);
}

size_t Value::count() const {
    // The library's size() is 1 for a number or string, hence the test of the kind.
    return (m_json.is_array() || m_json.is_object()) ? m_json.size() : 0;
}

void Value::set(std::string key, Value value) {
    if (m_json.is_null())
        m_json = Json::object();
    // An existing key keeps its place in the order and gets the new value; a new key goes to the
    // end. A null value is stored, it does not remove the key.
    if (m_json.is_object())
        m_json[std::move(key)] = std::move(value.m_json);
}

void Value::append(Value value) {
    if (m_json.is_null())
        m_json = Json::array();
    if (m_json.is_array())
        m_json.push_back(std::move(value.m_json));
}

void Value::remove(std::string_view key) {
    if (m_json.is_object())
        m_json.erase(std::string(key));
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> result;
    // The library's items() would step once through a bare number or string with an empty key, so
    // only dictionaries are walked.
    if (m_json.is_object())
        for (const auto& item : m_json.items())
            result.push_back(item.key());
    return result;
}

// The reference points into this value and holds only while its bytes are neither replaced nor
// destroyed.
const Value::Bytes& Value::bytesValue() const {
    return m_json.is_binary() ? m_json.get_binary() : emptyBytes();
}

int64_t Value::integerReading(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
        return json.get<int64_t>();
    case Json::value_t::number_unsigned: {
        auto u = json.get<uint64_t>();
        // Compared while still unsigned: 18446744073709551615 would turn into -1 in a plain cast,
        // and reads as 9223372036854775807 here.
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(u);
    }
    case Json::value_t::number_float:
        return clampDouble(json.get<double>());
    case Json::value_t::string:
        return integerReading(std::string_view(json.get_ref<const std::string&>()));
    default:
        return 0;
    }
}

// Integers beyond 2^53 may be rounded to the nearest double.
double Value::doubleReading(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
        return static_cast<double>(json.get<int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(json.get<uint64_t>());
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return doubleReading(std::string_view(json.get_ref<const std::string&>()));
    default:
        return 0;
    }
}

bool Value::boolReading(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return json.get<int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return json.get<uint64_t>() != 0;
    case Json::value_t::number_float:
        return json.get<double>() != 0;
    case Json::value_t::string:
        return boolReading(std::string_view(json.get_ref<const std::string&>()));
    default:
        return false;
    }
}

std::optional<std::string> Value::textReading(const Json& json) {
    if (json.is_string())
        return json.get<std::string>();
    // The library does not count booleans as numbers, so they are named separately. Null,
    // containers and bytes have no text.
    if (json.is_number() || json.is_boolean())
        return numberText(json);
    return std::nullopt;
}

// Reads up to the first character that is not a digit: " -42px" gives -42, "3.9" gives 3, "1e3"
// gives 1, and text without leading digits gives 0.
int64_t Value::integerReading(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulate as a negative number so that the most negative value fits; saturate.
    int64_t value = 0;
    bool overflow = false;
    for (char c : text) {
        if (!isDecimalDigit(c))
            break;
        int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With value at
        // -922337203685477580, a digit 8 passes and lands exactly on the minimum, while a digit 9
        // moves the bound to -922337203685477579 and counts as overflow.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    if (negative)
        return value;
    // The minimum has no positive counterpart in int64, so "9223372036854775808" saturates to the
    // maximum instead of being negated.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
}

double Value::doubleReading(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    // The sign is taken off by hand because from_chars refuses a plus. A second sign then fails
    // the digit test below, so "--5" reads as 0.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only decimal numbers: no "inf", "nan" or hexadecimal forms.
    bool startsNumber = !text.empty() && (isDecimalDigit(text[0]) ||
                                          (text[0] == '.' && text.size() > 1 && isDecimalDigit(text[1])));
    if (!startsNumber)
        return 0;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the platform answers the limit.
        bool tiny = false;
        // A negative exponent marks a number too small to hold: "1e-400" gives 0, "1e400" gives
        // infinity, and the sign is applied afterwards.
        for (const char* p = text.data(); p != end && !tiny; ++p)
            tiny = (*p == 'e' || *p == 'E') && p + 1 != end && p[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

bool Value::boolReading(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // Leading zeros decide nothing, so the first character after them does: "-007" is true through
    // the 7, "000" runs out and is false, "no" is false.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string Value::numberText(const Json& number) {
    switch (number.type()) {
    case Json::value_t::boolean:
        return number.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
        return std::to_string(number.get<int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(number.get<uint64_t>());
    case Json::value_t::number_float: {
        double d = number.get<double>();
        if (std::isnan(d))
            return "nan";
        if (std::isinf(d))
            return d > 0 ? "inf" : "-inf";
        // Whole numbers print without a point or exponent: 3.0 gives "3". Below 1e15 a double
        // holds integers exactly and the cast is in range; from there on the shortest form is
        // used, so 1e15 gives "1e+15".
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<int64_t>(d));
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
        // to_chars writes no terminating zero, so the string is built from the two ends.
        return ec == std::errc() ? std::string(buffer, end) : std::string("0");
    }
    default:
        return {};
    }
}

// Counts lead bytes without decoding or validating: "a€😀" takes 1 + 3 + 4 bytes and gives 1 + 1 +
// 2 = 4 units.
size_t Value::utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue;               // continuation byte
        units += c >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
    }
    return units;
}

// Limits before narrowing, since a bare cast would drop the high bits: 3000000000 becomes
// 2147483647.
int32_t Value::clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
