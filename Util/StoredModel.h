#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/PropertyTable.h"
#include "Util/StoreContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// StoredModel is the base of model objects kept in a StoreContext. A subclass is one
// entity: it names itself in entityName() and lists its stored properties in
// propertyTable(), which is also what `create(keyValues)` may fill.
//
//     class Car : public StoredModel {
//       public:
//         Value brandName;
//         float price = 0;
//         std::string_view entityName() const override { return "Car"; }
//         const PropertyTable<StoredModel>& propertyTable() const override;
//     };
//     auto cars = StoredModel::findByOrder<Car>("price desc", "brandName = ?", {Value("大众")});
//
// The class operations act on the entity of the class they are called with, in the
// one shared context (setContext). A failed fetch or count answers nothing and says
// why in `error`; it is never mistaken for an empty answer. Main thread only.
class StoredModel : public std::enable_shared_from_this<StoredModel> {
  public:
    virtual ~StoredModel() = default;
    virtual std::string_view entityName() const = 0;
    virtual const PropertyTable<StoredModel>& propertyTable() const = 0;

    static void setContext(std::shared_ptr<StoreContext> context);
    static std::shared_ptr<StoreContext> context();

    template <class T> static std::string name() { return std::string(prototype<T>().entityName()); }
    // A new object of the entity, pending insertion into the shared context; nothing
    // when no context is set.
    template <class T> static std::shared_ptr<T> create();
    // The same, filled from a dictionary through the property table.
    template <class T> static std::shared_ptr<T> create(const Value& keyValues);

    template <class T> static FetchRequest defaultFetchRequest() {
        return FetchRequest{name<T>(), {}, true, {}, {}};
    }
    // The order text is a key, optionally followed by a space and "desc" (descending;
    // anything else ascending). An empty order or query leaves that part out.
    template <class T>
    static FetchRequest fetchRequestByOrder(std::string_view order, std::string_view query = {},
                                            std::vector<Value> arguments = {});
    template <class T>
    static FetchRequest fetchRequest(std::string_view query, std::vector<Value> arguments = {}) {
        return fetchRequestByOrder<T>({}, query, std::move(arguments));
    }

    template <class T> using Objects = std::optional<std::vector<std::shared_ptr<T>>>;

    template <class T>
    static Objects<T> findByOrder(std::string_view order, std::string_view query = {},
                                  std::vector<Value> arguments = {}, Error* error = nullptr) {
        return run<T>(fetchRequestByOrder<T>(order, query, std::move(arguments)), error);
    }
    template <class T>
    static Objects<T> find(std::string_view query, std::vector<Value> arguments = {},
                           Error* error = nullptr) {
        return findByOrder<T>({}, query, std::move(arguments), error);
    }
    // The objects whose property named by the key equals the value; a key that is not
    // one of the entity's properties is an error.
    template <class T>
    static Objects<T> findByKey(std::string_view key, const Value& value, Error* error = nullptr);
    template <class T> static Objects<T> all(Error* error = nullptr) {
        return findByOrder<T>({}, {}, {}, error);
    }

    // The first object of the matching find, or nothing (with `error` set when the
    // fetch failed).
    template <class T>
    static std::shared_ptr<T> findFirstByOrder(std::string_view order, std::string_view query = {},
                                               std::vector<Value> arguments = {}, Error* error = nullptr) {
        return first(findByOrder<T>(order, query, std::move(arguments), error));
    }
    template <class T>
    static std::shared_ptr<T> findFirst(std::string_view query, std::vector<Value> arguments = {},
                                        Error* error = nullptr) {
        return first(find<T>(query, std::move(arguments), error));
    }
    template <class T>
    static std::shared_ptr<T> findFirstByKey(std::string_view key, const Value& value,
                                             Error* error = nullptr) {
        return first(findByKey<T>(key, value, error));
    }
    template <class T> static std::shared_ptr<T> findFirst(Error* error = nullptr) {
        return first(all<T>(error));
    }
    // The object the shared context knows under the id, or nothing.
    template <class T> static std::shared_ptr<T> findByID(int64_t persistenceID);

    template <class T>
    static std::optional<uint64_t> count(std::string_view query, std::vector<Value> arguments = {},
                                         Error* error = nullptr);
    template <class T> static std::optional<uint64_t> count(Error* error = nullptr) {
        return count<T>({}, {}, error);
    }
    // Deletes every stored and pending object of the entity, then saves.
    template <class T> static bool deleteAll(Error* error = nullptr);

    // Saves the object's context: every pending change, this object's among them. On
    // failure the reason is logged and answered, and every object keeps its changes.
    bool save(Error* error = nullptr);
    // Deletes the object and saves.
    bool destroy(Error* error = nullptr);
    // The object's row number; 0 until it has been saved.
    int64_t persistenceID() const { return m_persistenceID; }
    bool isDeleted() const { return m_deleted; }

  private:
    friend class StoreContext;

    template <class T> static const T& prototype() {
        static const auto object = PWKeyValue::newObject<T>();
        return *object;
    }
    template <class T> static Objects<T> run(const FetchRequest& request, Error* error);
    template <class T> static std::shared_ptr<T> first(const Objects<T>& objects) {
        return objects && !objects->empty() ? objects->front() : nullptr;
    }
    static FetchRequest makeRequest(std::string entity, std::string_view order, std::string_view query,
                                    std::vector<Value> arguments);
    static std::shared_ptr<StoreContext> requireContext(Error* error);
    static bool deleteAll(const StoredModel& prototype,
                          const std::function<std::shared_ptr<StoredModel>()>& make, Error* error);

    std::weak_ptr<StoreContext> m_context;
    int64_t m_persistenceID = 0;
    bool m_deleted = false;
};

template <class T> std::shared_ptr<T> StoredModel::create() {
    auto context = StoredModel::context();
    if (!context)
        return nullptr;
    auto object = PWKeyValue::newObject<T>();
    context->insert(object);
    return object;
}

template <class T> std::shared_ptr<T> StoredModel::create(const Value& keyValues) {
    auto object = create<T>();
    if (object)
        PWKeyValue::setKeyValues(*object, keyValues);
    return object;
}

template <class T>
FetchRequest StoredModel::fetchRequestByOrder(std::string_view order, std::string_view query,
                                              std::vector<Value> arguments) {
    return makeRequest(name<T>(), order, query, std::move(arguments));
}

template <class T> StoredModel::Objects<T> StoredModel::run(const FetchRequest& request, Error* error) {
    auto context = requireContext(error);
    if (!context)
        return std::nullopt;
    auto found = context->fetch(
        request, prototype<T>(),
        [] { return std::static_pointer_cast<StoredModel>(PWKeyValue::newObject<T>()); }, error);
    if (!found)
        return std::nullopt;
    std::vector<std::shared_ptr<T>> objects;
    objects.reserve(found->size());
    for (auto& object : *found)
        objects.push_back(std::static_pointer_cast<T>(std::move(object)));
    return objects;
}

template <class T>
StoredModel::Objects<T> StoredModel::findByKey(std::string_view key, const Value& value, Error* error) {
    // The key names a column, so it must be one of the entity's own properties; the
    // value is bound.
    bool known = key == StoreContext::KeyColumn;
    for (const auto& property : prototype<T>().propertyTable().properties())
        known = known || property.name == key;
    if (!known) {
        if (error)
            *error = Error(StoreContext::ErrorDomain, -1, "No such property: " + std::string(key));
        return std::nullopt;
    }
    return find<T>("\"" + std::string(key) + "\" IS ?", {value}, error);
}

template <class T> std::shared_ptr<T> StoredModel::findByID(int64_t persistenceID) {
    auto context = StoredModel::context();
    if (!context)
        return nullptr;
    return std::static_pointer_cast<T>(context->objectRegistered(name<T>(), persistenceID));
}

template <class T>
std::optional<uint64_t> StoredModel::count(std::string_view query, std::vector<Value> arguments,
                                           Error* error) {
    auto context = requireContext(error);
    if (!context)
        return std::nullopt;
    return context->count(fetchRequest<T>(query, std::move(arguments)), prototype<T>(), error);
}

template <class T> bool StoredModel::deleteAll(Error* error) {
    return deleteAll(
        prototype<T>(), [] { return std::static_pointer_cast<StoredModel>(PWKeyValue::newObject<T>()); },
        error);
}
