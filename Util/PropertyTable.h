#pragma once

#include "Platform/Core/Value.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// PropertyTable lists the data properties of a model or request class, and it is the
// only way the key-value mapping can reach an object: a key that names no entry is
// ignored, so data from a server can never land in a delegate, a block or a
// request's own control state. Object properties are `Value` and receive the decoded
// value unchanged; scalar properties (`int32_t`, `int64_t`, `float`, `bool`) receive
// its reading.
//
// A key finds the property whose name equals it once the first character of both is
// raised to upper case: the setter name "set" + Name that the designs match on. So
// "id" and "Id" find `Id`, "PhoneNo" and "phoneNo" find `phoneNo`, "phoneno" finds
// nothing.
//
// T is the class the mapping works through. A class mapped only through its own type
// declares a static table of its own type:
//
//     static const PropertyTable<User>& propertyTable();
//
// A family mapped through its base class (requests filled by the base from an
// answer) declares a virtual `const PropertyTable<Base>& propertyTable() const` that
// each subclass overrides; a subclass's table starts from its base's table and adds
// its own members, which the entries accept as members of any class derived from T.
// Tables are built once, as function-local statics, and are read-only afterwards, so
// they can be read from any thread.
template <class T> class PropertyTable {
  public:
    using Member = std::variant<Value T::*, int32_t T::*, int64_t T::*, float T::*, bool T::*>;

    template <class M>
    static constexpr bool isPropertyType =
        std::is_same_v<M, Value> || std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
        std::is_same_v<M, float> || std::is_same_v<M, bool>;

    struct Property {
        std::string_view name;
        Member member;

        // A member of a class derived from T is taken as a member of T. It is only ever
        // used on objects whose class has it: a table is reached through the object
        // itself (a virtual propertyTable), never applied to a sibling class.
        template <class D, class M>
        requires std::derived_from<D, T> && isPropertyType<M> Property(std::string_view name, M D::*member)
            : name(name), member(static_cast<M T::*>(member)) {}
    };

    PropertyTable(std::initializer_list<Property> own) : m_properties(own), m_ownCount(own.size()) {}

    // The base class's entries follow the class's own; an own entry of the same name
    // replaces the inherited one.
    template <class B>
    requires std::derived_from<T, B> PropertyTable(const PropertyTable<B>& inherited,
                                                   std::initializer_list<Property> own)
        : m_properties(own), m_ownCount(own.size()) {
        for (const auto& property : inherited.properties()) {
            if (findByName(property.name))
                continue;
            std::visit(
                [&](auto member) {
                    // A member of the base class is a member of T without any cast.
                    typename MemberOf<decltype(member)>::Type own = member;
                    m_properties.push_back(Property{property.name, own});
                },
                property.member);
        }
    }

    // The class's own properties come first, then the inherited ones.
    const std::vector<Property>& properties() const { return m_properties; }
    size_t ownCount() const { return m_ownCount; }

    // The property that a dictionary key fills, or nullptr. An empty key finds nothing.
    const Property* find(std::string_view key) const {
        if (key.empty())
            return nullptr;
        char first = upper(key[0]);
        for (const auto& property : m_properties) {
            if (property.name.size() == key.size() && upper(property.name[0]) == first &&
                property.name.substr(1) == key.substr(1))
                return &property;
        }
        return nullptr;
    }

    // The properties that the keys of the last dictionary found, by place, for applying
    // a table to a run of dictionaries that share their keys in the same order (the rows
    // of one list): a key equal to the last dictionary's key in the same place finds the
    // same property without a search of the table. It holds views of that dictionary's
    // keys, so it must not outlive the data it was used on.
    class KeyCache {
        friend class PropertyTable;
        const PropertyTable* m_table = nullptr;
        std::vector<std::pair<std::string_view, const Property*>> m_found;
    };

    // Copies the entries of a dictionary onto the object, in the dictionary's order.
    // Anything but a dictionary changes nothing; null entries, keys without a property
    // and containers offered to scalar properties are skipped, so those properties keep
    // what they held.
    void apply(T& object, const Value& keyValues) const { apply(object, keyValues.json()); }
    // The same over a node of decoded data walked in place.
    void apply(T& object, const Value::Json& json) const {
        applyFound(object, json, [this](std::string_view key, size_t) { return find(key); });
    }
    // The same for one of a run of dictionaries, through the run's cache.
    void apply(T& object, const Value::Json& json, KeyCache& cache) const {
        if (cache.m_table != this) {
            cache.m_table = this;
            cache.m_found.clear();
        }
        applyFound(object, json, [&](std::string_view key, size_t place) {
            if (place == cache.m_found.size())
                cache.m_found.emplace_back(key, find(key));
            else if (cache.m_found[place].first != key)
                cache.m_found[place] = {key, find(key)};
            return cache.m_found[place].second;
        });
    }

    // The dictionary of the object's properties under their names; object properties
    // that hold null are left out.
    Value keyValues(const T& object) const {
        Value result = Value::object();
        for (const auto& property : m_properties) {
            std::visit(
                [&](auto member) {
                    const auto& field = object.*member;
                    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Value>) {
                        if (!field.isNull())
                            result.set(std::string(property.name), field);
                    } else {
                        result.set(std::string(property.name), Value(field));
                    }
                },
                property.member);
        }
        return result;
    }

  private:
    template <class P> struct MemberOf;
    template <class M, class C> struct MemberOf<M C::*> { using Type = M T::*; };

    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

    const Property* findByName(std::string_view name) const {
        for (const auto& property : m_properties)
            if (property.name == name)
                return &property;
        return nullptr;
    }

    // Stores each entry through the property that findAt(key, place) answers.
    template <class FindAt> void applyFound(T& object, const Value::Json& json, FindAt findAt) const {
        if (!json.is_object())
            return;
        size_t place = 0;
        for (const auto& [key, item] : json.template get_ref<const Value::Json::object_t&>()) {
            const Property* property = findAt(key, place++);
            if (property && !item.is_null() && !item.is_discarded())
                store(object, *property, item);
        }
    }

    static void store(T& object, const Property& property, const Value::Json& item) {
        if (auto member = std::get_if<Value T::*>(&property.member)) {
            auto& field = (object.*(*member)).json();
            if (field.is_null())
                Value::makeOverNull(field, item);
            else
                field = item;
            return;
        }
        // Only strings and numbers have readings; a dictionary or an array leaves a
        // scalar as it was.
        if (!(item.is_string() || item.is_number() || item.is_boolean()))
            return;
        std::visit(
            [&](auto member) {
                using Field = std::decay_t<decltype(object.*member)>;
                if constexpr (std::is_same_v<Field, int32_t>)
                    object.*member = Value::clampToInt32(Value::integerReading(item));
                else if constexpr (std::is_same_v<Field, int64_t>)
                    object.*member = Value::integerReading(item);
                else if constexpr (std::is_same_v<Field, float>)
                    object.*member = static_cast<float>(Value::doubleReading(item));
                else if constexpr (std::is_same_v<Field, bool>)
                    object.*member = Value::boolReading(item);
            },
            property.member);
    }

    std::vector<Property> m_properties;
    size_t m_ownCount = 0;
};
