/*
 * Returns a dictionary entry as a number value: a number as it stands, anything else through its
 * integer or float reading.
 */
#include "Util/NSDictionary+Orvel.h"

namespace Orvel {

Value numberiForKey(const Value& dictionary, std::string_view key) {
    Value entry = dictionary.get(key);
    // A number entry is not cut to an integer, so 2.5 stays 2.5.
    return entry.isNumber() ? entry : Value(entry.longLongValue());
}

Value numberfForKey(const Value& dictionary, std::string_view key) {
    Value entry = dictionary.get(key);
    return entry.isNumber() ? entry : Value(entry.floatValue());
}

} // namespace Orvel
