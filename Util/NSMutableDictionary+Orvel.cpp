/*
 * Wraps scalars in a Value before handing them to set or append; the parameter type converts the
 * caller's argument first, so setInt given 2.9 stores 2.
 */
#include "Util/NSMutableDictionary+Orvel.h"

namespace Orvel {

void setFloat(Value& dictionary, float value, std::string key) {
    dictionary.set(std::move(key), Value(value));
}
void setInt(Value& dictionary, int32_t value, std::string key) {
    dictionary.set(std::move(key), Value(value));
}
void setBool(Value& dictionary, bool value, std::string key) {
    dictionary.set(std::move(key), Value(value));
}
void addFloat(Value& array, float value) {
    array.append(Value(value));
}
void addInt(Value& array, int32_t value) {
    array.append(Value(value));
}
void addBool(Value& array, bool value) {
    array.append(Value(value));
}

} // namespace Orvel
