#pragma once

#include "Platform/Core/Bundle.h"
#include "Platform/Core/PropertyList.h"
#include "Platform/Core/Value.h"
#include "Util/PropertyTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The key-value mapping: copies the entries of decoded JSON dictionaries onto objects
// and builds objects from dictionaries, through each class's PropertyTable (see there
// for the matching rule and what reaches which property).
//
// A class takes part by answering propertyTable(), either as a static member or as a
// (virtual) const member, and by being default-constructible or having a static
// create() that answers a std::shared_ptr. Nothing here keeps state; it runs on the
// caller's thread. Nothing is shown or logged for data that does not fit.
namespace PWKeyValue {

template <class T>
concept HasFactory = requires {
    { T::create() } -> std::convertible_to<std::shared_ptr<T>>;
};

// A new, empty object of the class: its create() when it has one, else plain
// construction.
template <class T> std::shared_ptr<T> newObject() {
    if constexpr (HasFactory<T>)
        return T::create();
    else
        return std::make_shared<T>();
}

// Copies a dictionary's entries onto the object; anything else changes nothing.
template <class T> void setKeyValues(T& object, const Value& keyValues) {
    object.propertyTable().apply(object, keyValues);
}

// The same as setKeyValues. The designs skip an argument that is an object of the
// receiver's own class; a decoded value never is one.
template <class T> void setObjectKeyValues(T& object, const Value& keyValues) {
    setKeyValues(object, keyValues);
}

// A new object filled from a dictionary; nullptr for anything but a dictionary.
template <class T> std::shared_ptr<T> objectWithKeyValues(const Value& keyValues) {
    if (!keyValues.isObject())
        return nullptr;
    auto object = newObject<T>();
    if (object)
        setKeyValues(*object, keyValues);
    return object;
}

// An object given where key values are expected is taken as it is.
template <class T> std::shared_ptr<T> objectWithKeyValues(std::shared_ptr<T> object) {
    return object;
}

// One object per dictionary element of an array, in order; elements that are not
// dictionaries are left out. Nothing (nil) when the argument is not an array.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> objectArrayWithKeyValuesArray(const Value::Json& array) {
    if (!array.is_array())
        return std::nullopt;
    std::vector<std::shared_ptr<T>> objects;
    objects.reserve(array.size());
    // The rows of a list share their keys: each row's keys are matched with the row
    // before's, and searched for in the table only where they differ.
    typename std::remove_cvref_t<decltype(std::declval<T&>().propertyTable())>::KeyCache keys;
    for (const auto& element : array) {
        if (!element.is_object())
            continue;
        auto object = newObject<T>();
        if (!object)
            continue;
        object->propertyTable().apply(*object, element, keys);
        objects.push_back(std::move(object));
    }
    return objects;
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> objectArrayWithKeyValuesArray(const Value& array) {
    return objectArrayWithKeyValuesArray<T>(array.json());
}

// A class may rename the dictionary keys of some of its properties by answering a
// static keyRenamingTable(): property name to key. Properties it does not list keep
// their own names.
template <class T>
concept HasKeyRenamingTable = requires {
    { T::keyRenamingTable() } -> std::convertible_to<const std::map<std::string, std::string>&>;
};

// The dictionary key for a property: its entry in the class's renaming table when
// there is one, else the name itself; nothing for no name.
template <class T> std::optional<std::string> keyWithPropertyName(std::optional<std::string_view> name) {
    if (!name)
        return std::nullopt;
    if constexpr (HasKeyRenamingTable<T>) {
        const std::map<std::string, std::string>& table = T::keyRenamingTable();
        auto found = table.find(std::string(*name));
        if (found != table.end())
            return found->second;
    }
    return std::string(*name);
}

// The dictionary of the object's data properties under their keys (see
// keyWithPropertyName); object properties that hold null are left out.
template <class T> Value keyValues(const T& object) {
    Value byName = object.propertyTable().keyValues(object);
    if constexpr (HasKeyRenamingTable<T>) {
        Value byKey = Value::object();
        for (auto it = byName.json().begin(); it != byName.json().end(); ++it)
            byKey.set(*keyWithPropertyName<T>(it.key()), Value(it.value()));
        return byKey;
    }
    return byName;
}

// The keyValues of every object, in order.
template <class T> Value keyValuesArrayWithObjectArray(const std::vector<std::shared_ptr<T>>& objects) {
    Value array = Value::array();
    for (const auto& object : objects)
        array.append(object ? keyValues(*object) : Value());
    return array;
}

// The bytes decoded as JSON, then objectWithKeyValues; nullptr when they are not JSON.
template <class T> std::shared_ptr<T> objectWithJSONData(std::string_view bytes) {
    auto decoded = Value::parse(bytes);
    return decoded ? objectWithKeyValues<T>(*decoded) : nullptr;
}

// The bytes decoded as JSON, then objectArrayWithKeyValuesArray.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> objectArrayWithJSONData(std::string_view bytes) {
    auto decoded = Value::parse(bytes);
    if (!decoded)
        return std::nullopt;
    return objectArrayWithKeyValuesArray<T>(*decoded);
}

// The dictionary of a property-list file (XML or binary), then objectWithKeyValues;
// nothing for no path, a missing file or a file that is not a property list.
template <class T> std::shared_ptr<T> objectWithFile(const std::optional<std::filesystem::path>& path) {
    if (!path)
        return nullptr;
    auto contents = PropertyList::readFile(*path);
    return contents ? objectWithKeyValues<T>(*contents) : nullptr;
}

// The array of a property-list file, then objectArrayWithKeyValuesArray.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>>
objectArrayWithFile(const std::optional<std::filesystem::path>& path) {
    if (!path)
        return std::nullopt;
    auto contents = PropertyList::readFile(*path);
    if (!contents)
        return std::nullopt;
    return objectArrayWithKeyValuesArray<T>(*contents);
}

// objectWithFile with the application resource of that name (no type).
template <class T> std::shared_ptr<T> objectWithFilename(std::optional<std::string_view> name) {
    if (!name)
        return nullptr;
    return objectWithFile<T>(Bundle::main().pathForResource(*name, ""));
}

// objectArrayWithFile with the application resource of that name (no type).
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> objectArrayWithFilename(std::optional<std::string_view> name) {
    if (!name)
        return std::nullopt;
    return objectArrayWithFile<T>(Bundle::main().pathForResource(*name, ""));
}

} // namespace PWKeyValue
