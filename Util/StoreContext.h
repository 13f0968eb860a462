#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
class StoredModel;

// One fetch: the objects of an entity, optionally filtered and ordered.
//
// The filter is an SQL condition over the entity's property names with "?" for every
// value (`price > ? AND brandName = ?`); the values go in `arguments` and are bound
// as parameters, so no value can change what the condition means. The order key must
// be one of the entity's properties or "persistenceID".
struct FetchRequest {
    std::string entity;
    std::string orderKey;
    bool ascending = true;
    std::string predicate;
    std::vector<Value> arguments;
};

// StoreContext keeps stored model objects in one SQLite file: one table per entity,
// named like the entity, with a column per data property and the key column
// "persistenceID". Tables and missing columns are created when an entity is first used.
//
// The context knows every object it has made or fetched and answers the same object
// for the same row while it lives. New objects and deletions are pending until save(),
// which writes every pending insertion and deletion and every known object's current
// properties in one transaction: either all of it lands or none of it, and after a
// failure every object keeps its unsaved changes for a later save. Fetches and counts
// read what has been saved.
//
// Values are stored by kind: text, integers and numbers as themselves, booleans as 1
// and 0, dictionaries, arrays and bytes as CBOR. Nothing here logs a value.
//
// Main thread only.
class StoreContext : public std::enable_shared_from_this<StoreContext> {
  public:
    static constexpr const char* ErrorDomain = "KorvaneStoreErrorDomain";
    static constexpr const char* KeyColumn = "persistenceID";

    // Opens (creating when needed) the store in the file; ":memory:" keeps it in memory.
    static std::shared_ptr<StoreContext> open(const std::filesystem::path& file, Error* error = nullptr);
    ~StoreContext();
    StoreContext(const StoreContext&) = delete;
    StoreContext& operator=(const StoreContext&) = delete;

    bool save(Error* error = nullptr);
    bool hasChanges() const;

    // The objects the request yields, made or found by `make` for rows not yet known.
    std::optional<std::vector<std::shared_ptr<StoredModel>>>
    fetch(const FetchRequest& request, const StoredModel& prototype,
          const std::function<std::shared_ptr<StoredModel>()>& make, Error* error = nullptr);
    std::optional<uint64_t> count(const FetchRequest& request, const StoredModel& prototype,
                                  Error* error = nullptr);
    // The object known under the id, or nothing.
    std::shared_ptr<StoredModel> objectRegistered(const std::string& entity, int64_t persistenceID) const;

    void insert(const std::shared_ptr<StoredModel>& object);
    void remove(const std::shared_ptr<StoredModel>& object);

  private:
    explicit StoreContext(sqlite3* db) : m_db(db) {}
    bool ensureTable(const StoredModel& prototype, Error* error);
    bool execute(const std::string& sql, Error* error);
    bool writeChanges(std::vector<std::pair<std::shared_ptr<StoredModel>, int64_t>>& assigned, Error* error);
    Error lastError(std::string_view action) const;
    void forgetExpired();

    sqlite3* m_db = nullptr;
    std::set<std::string> m_readyEntities;
    std::map<std::pair<std::string, int64_t>, std::weak_ptr<StoredModel>> m_registered;
    std::vector<std::shared_ptr<StoredModel>> m_inserted;
    std::vector<std::shared_ptr<StoredModel>> m_deleted;
};
