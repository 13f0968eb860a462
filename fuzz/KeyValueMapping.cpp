// Decodes any bytes as JSON, maps the result onto model objects with object, integer,
// float and boolean properties, and asks every value every tolerant question. Nothing
// may crash, hang or leak. Longer runs: see "Fuzzing" in the README.
#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Util/NSDictionary+Convenient.h"
#include "Util/NSDictionary+Orvel.h"
#include "Util/NSDictionary+Unicode.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/PaxUtil.h"
#include "Util/VXValidateHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// One property of each kind the mapper has to fill: three raw Value members that can hold JSON of
// any shape, and four typed ones that force a conversion. The defaults keep the numbers and the
// flag defined when the input lacks those keys.
struct Model {
    Value Id;
    Value name;
    Value list;
    int32_t count = 0;
    int64_t total = 0;
    float price = 0;
    bool flag = false;

    // Pairs each JSON key with its member pointer. The table is a function-local static, so it is
    // built on the first call and shared by later inputs.
    static const PropertyTable<Model>& propertyTable() {
        static const PropertyTable<Model> table{
            {"Id", &Model::Id},       {"name", &Model::name},   {"list", &Model::list},
            {"count", &Model::count}, {"total", &Model::total}, {"price", &Model::price},
            {"flag", &Model::flag},
        };
        return table;
    }
};

// Volatile, so the writes count as observable and the optimizer can't drop the answers computed
// for them.
volatile size_t sink;

void consume(size_t n) {
    sink = sink + n;
}

// Puts the same questions to a value whatever its type, so mismatched types are exercised too,
// then recurses into members and elements. The recursion goes as deep as the value nests, so it
// relies on the parser's nesting limit to spare the stack.
void askEverything(const Value& value) {
    consume(static_cast<size_t>(value.intValue()));
    consume(static_cast<size_t>(value.longLongValue()));
    // Comparing the number with itself gives 1, or 0 for NaN. Casting it to size_t instead would
    // be undefined for negative or huge values such as 1e300.
    consume(static_cast<size_t>(value.doubleValue() == value.doubleValue()));
    consume(static_cast<size_t>(value.floatValue() == value.floatValue()));
    consume(value.boolValue());
    consume(value.str() ? value.str()->size() : 0);
    consume(value.description().size());
    consume(value.length());
    consume(value.count());
    consume(value.get("name").isNull());
    consume(value.at(0).isNull());
    if (auto text = value.str()) {
        consume(VXValidateHelper::isInt(*text) + VXValidateHelper::isDouble(*text));
        consume(PaxUtil::getModelKey(*text, true).size());
    }
    // These keys come from the value itself, so each typed lookup meets an entry that exists but
    // may have the wrong type.
    for (const auto& key : value.keys()) {
        consume(Convenient::stringForKey(value, key).has_value());
        consume(Convenient::arrayForKey(value, key).count());
        consume(Convenient::dictForKey(value, key).count());
        consume(static_cast<size_t>(Convenient::intForKey(value, key)));
        consume(Convenient::floatForKey(value, key) > 0);
        consume(Convenient::boolForKey(value, key));
        consume(Orvel::numberiForKey(value, key).isNumber());
        consume(Orvel::numberfForKey(value, key).isNumber());
        askEverything(value.get(key));
    }
    if (value.isArray())
        for (size_t i = 0; i < value.count(); ++i)
            askEverything(value.at(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Error error;
    auto decoded = Value::parse(text, &error);
    // The tree is the JSON library's own, and what it refuses is refused (so is nesting
    // past our limit, which it would take).
    auto library = Value::Json::parse(text, nullptr, false);
    // The nesting refusal is recognised by its message text, so rewording that error makes deep
    // but valid input trap below.
    bool tooDeep = !decoded && error.localizedDescription().find("nesting deeper") != std::string::npos;
    // An accepted text must give the same tree as the library. A refused one must be refused there
    // too, unless it was too deep: for "[1" both refuse, so nothing traps.
    if (decoded ? decoded->json() != library : !library.is_discarded() && !tooDeep)
        __builtin_trap();
    if (!decoded)
        return 0;
    askEverything(*decoded);
    consume(Unicode::my_description(*decoded).size());

    // The model is written out and read back into itself without comparing values, since narrowing
    // to int32_t or float can change a number.
    if (auto model = PWKeyValue::objectWithKeyValues<Model>(*decoded)) {
        Value back = PWKeyValue::keyValues(*model);
        PWKeyValue::setKeyValues(*model, back);
        askEverything(back);
    }
    if (auto models = PWKeyValue::objectArrayWithKeyValuesArray<Model>(*decoded))
        consume(PWKeyValue::keyValuesArrayWithObjectArray(*models).count());
    // Starts again from the raw text rather than the decoded tree, so the helper does its own
    // parsing.
    consume(PaxUtil::changeJsonStringToDictionary(Value(text)).count());
    return 0;
}
