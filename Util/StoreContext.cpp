/*
 * Maps model objects to rows of a SQLite file, building the SQL from each object's property table.
 * insert and remove only queue objects in memory; save then writes the queues and the registered
 * objects inside one transaction, and moves ids and queues on only once the commit has succeeded.
 * fetch turns rows back into objects and records them weakly by entity and id, so a row whose
 * object is still in use yields that same object. ensureTable runs before any statement on an
 * entity's table, and bind and column convert values in opposite directions.
 */
#include "Util/StoreContext.h"

#include "Util/StoredModel.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

std::string quoteIdentifier(std::string_view identifier) {
    std::string result = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled so that it cannot end the identifier early: a"b
        // becomes "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + "\"";
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) {
        const char* tail = nullptr;
        m_result = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &m_statement, &tail);
        // One statement only: anything after it would be a second one.
        if (m_result == SQLITE_OK && tail &&
            std::string_view(tail).find_first_not_of(" \t\r\n") != std::string::npos) {
            // Finalized and nulled at once: ok() then answers false, and the destructor has
            // nothing left to finalize a second time.
            m_result = SQLITE_MISUSE;
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_result == SQLITE_OK && m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

  private:
    sqlite3_stmt* m_statement = nullptr;
    int m_result = SQLITE_ERROR;
};

// Parameters count from 1. Text and blobs are bound with SQLITE_TRANSIENT, which makes SQLite take
// its own copy: property values are temporaries that are gone before the statement is stepped, and
// so is the CBOR buffer below.
int bind(sqlite3_stmt* statement, int index, const Value& value) {
    const auto& json = value.json();
    switch (json.type()) {
    case Value::Json::value_t::null:
    case Value::Json::value_t::discarded:
        return sqlite3_bind_null(statement, index);
    case Value::Json::value_t::boolean:
        return sqlite3_bind_int64(statement, index, json.get<bool>() ? 1 : 0);
    case Value::Json::value_t::number_integer:
        return sqlite3_bind_int64(statement, index, json.get<int64_t>());
    case Value::Json::value_t::number_unsigned: {
        // SQLite integers are signed 64-bit. 9223372036854775807 still goes in as an integer;
        // 9223372036854775808 and above go in as doubles and may lose their low digits.
        auto u = json.get<uint64_t>();
        return u <= static_cast<uint64_t>(INT64_MAX)
                   ? sqlite3_bind_int64(statement, index, static_cast<int64_t>(u))
                   : sqlite3_bind_double(statement, index, static_cast<double>(u));
    }
    case Value::Json::value_t::number_float:
        return sqlite3_bind_double(statement, index, json.get<double>());
    case Value::Json::value_t::string: {
        const auto& text = json.get_ref<const std::string&>();
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
        // Arrays, dictionaries and binary values end up here; column decodes them again.
        std::vector<uint8_t> cbor = Value::Json::to_cbor(json);
        return sqlite3_bind_blob64(statement, index, cbor.data(), cbor.size(), SQLITE_TRANSIENT);
    }
    }
}

// The kind found in the row decides, not the type of the property, so a boolean written by bind
// comes back as the integer 1 or 0.
Value column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        // The text is requested before its byte count, so that the count belongs to the UTF-8
        // form. Passing the length along keeps text with embedded zero bytes whole.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return Value(
            std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, index))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, index));
        size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, index));
        Value::Bytes bytes(data, data + size);
        // A blob that does not parse as CBOR is answered as raw bytes instead of failing the whole
        // fetch.
        try {
            return Value(Value::Json::from_cbor(bytes));
        } catch (const Value::Json::exception&) {
            return Value::bytes(std::move(bytes));
        }
    }
    default:
        return Value();
    }
}

// The value a property holds, as it is stored.
Value propertyValue(const StoredModel& object, const PropertyTable<StoredModel>::Property& property) {
    return std::visit([&](auto member) { return Value(object.*member); }, property.member);
}

const char* columnType(const PropertyTable<StoredModel>::Property& property) {
    // The type follows from the member pointer's field type at compile time. The leading space
    // matters because callers append the result directly to the quoted name, as in "price" REAL.
    return std::visit(
        [](auto member) -> const char* {
            using Field = std::decay_t<decltype(std::declval<StoredModel&>().*member)>;
            if constexpr (std::is_same_v<Field, Value>)
                return ""; // any kind, stored as given
            else if constexpr (std::is_same_v<Field, float>)
                return " REAL";
            else
                return " INTEGER";
        },
        property.member);
}

} // namespace

std::shared_ptr<StoreContext> StoreContext::open(const std::filesystem::path& file, Error* error) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        if (error)
            *error =
                Error(ErrorDomain, result, std::string("Cannot open the store: ") + sqlite3_errstr(result));
        // SQLite can hand back a handle even when opening fails, so it is released here as well;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // The constructor is private, which rules out make_shared. The context must be owned by a
    // shared_ptr, because insert and fetch give objects a weak_from_this() link to it.
    return std::shared_ptr<StoreContext>(new StoreContext(db));
}

StoreContext::~StoreContext() {
    // SQLite refuses to close a connection with unfinalized statements. Each Statement is a local
    // of some method, so none is left by now.
    sqlite3_close(m_db);
}

Error StoreContext::lastError(std::string_view action) const {
    // Reads the connection's latest error, so call it before another SQLite call on the same
    // connection replaces that error.
    return Error(ErrorDomain, sqlite3_extended_errcode(m_db),
                 std::string(action) + ": " + sqlite3_errmsg(m_db));
}

bool StoreContext::execute(const std::string& sql, Error* error) {
    Statement statement(m_db, sql);
    // Only SQLITE_DONE on the first step counts as success, so this suits statements that return
    // no rows; one that yields a row is reported as failed.
    if (!statement.ok() || sqlite3_step(statement.get()) != SQLITE_DONE) {
        if (error)
            *error = lastError("Store statement failed");
        return false;
    }
    return true;
}

bool StoreContext::ensureTable(const StoredModel& prototype, Error* error) {
    std::string entity(prototype.entityName());
    // The layout is checked once per entity and context; later calls stop here.
    if (m_readyEntities.contains(entity))
        return true;
    const auto& properties = prototype.propertyTable().properties();
    // With AUTOINCREMENT the ids start at 1 and a deleted row's id is not handed out again. That
    // leaves 0 free to mean "not stored" in m_persistenceID.
    std::string create = "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(entity) + " (" +
                         quoteIdentifier(KeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& property : properties)
        create += ", " + quoteIdentifier(property.name) + columnType(property);
    create += ")";
    if (!execute(create, error))
        return false;

    // A table made by an earlier version of the class gains the columns it lacks.
    std::set<std::string> existing;
    {
        Statement info(m_db, "SELECT name FROM pragma_table_info(?)");
        if (!info.ok() ||
            sqlite3_bind_text(info.get(), 1, entity.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK) {
            if (error)
                *error = lastError("Cannot read the table layout");
            return false;
        }
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            existing.insert(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
    }
    // For a table just created every name is found and nothing is altered. Rows that were there
    // before a column was added hold null in it.
    for (const auto& property : properties) {
        if (existing.contains(std::string(property.name)))
            continue;
        if (!execute("ALTER TABLE " + quoteIdentifier(entity) + " ADD COLUMN " +
                         quoteIdentifier(property.name) + columnType(property),
                     error))
            return false;
    }
    m_readyEntities.insert(entity);
    return true;
}

void StoreContext::forgetExpired() {
    // The map holds weak pointers, so entries stay behind when their objects die; this drops them
    // before save and fetch go through the map.
    std::erase_if(m_registered, [](const auto& entry) { return entry.second.expired(); });
}

void StoreContext::insert(const std::shared_ptr<StoredModel>& object) {
    // The link lets the object's own save and destroy find this context. The queue holds a strong
    // reference, so a pending object survives until save even if the caller lets go of it.
    object->m_context = weak_from_this();
    m_inserted.push_back(object);
}

void StoreContext::remove(const std::shared_ptr<StoredModel>& object) {
    auto pending = std::find(m_inserted.begin(), m_inserted.end(), object);
    if (pending != m_inserted.end()) {
        // Never stored: forgetting the insertion is the whole deletion.
        m_inserted.erase(pending);
        object->m_deleted = true;
        return;
    }
    // An id of 0 means there is no row to delete, and an object already queued is not queued
    // twice. The strong reference in m_deleted keeps the object alive until save has removed its
    // row.
    if (object->m_persistenceID != 0 &&
        std::find(m_deleted.begin(), m_deleted.end(), object) == m_deleted.end())
        m_deleted.push_back(object);
}

bool StoreContext::hasChanges() const {
    // Reports queued insertions and deletions only. Property edits on registered objects are not
    // tracked, although save writes them.
    return !m_inserted.empty() || !m_deleted.empty();
}

std::shared_ptr<StoredModel> StoreContext::objectRegistered(const std::string& entity,
                                                            int64_t persistenceID) const {
    // An unknown id and an object that has since died both answer null, the latter because lock()
    // fails on the expired entry.
    auto it = m_registered.find({entity, persistenceID});
    return it == m_registered.end() ? nullptr : it->second.lock();
}

bool StoreContext::writeChanges(std::vector<std::pair<std::shared_ptr<StoredModel>, int64_t>>& assigned,
                                Error* error) {
    // Deletions run first, then insertions, then updates. Nothing in the objects is changed here:
    // new ids are collected in `assigned`, so a rollback has nothing to undo in memory.
    for (const auto& object : m_deleted) {
        if (!ensureTable(*object, error))
            return false;
        Statement statement(m_db, "DELETE FROM " + quoteIdentifier(object->entityName()) + " WHERE " +
                                      quoteIdentifier(KeyColumn) + " = ?");
        if (!statement.ok() || sqlite3_bind_int64(statement.get(), 1, object->m_persistenceID) != SQLITE_OK ||
            sqlite3_step(statement.get()) != SQLITE_DONE) {
            if (error)
                *error = lastError("Cannot delete");
            return false;
        }
    }

    auto write = [&](StoredModel& object, bool isNew) {
        if (!ensureTable(object, error))
            return false;
        const auto& properties = object.propertyTable().properties();
        std::string sql;
        // SQL has no INSERT with an empty column list, so an entity without properties needs
        // DEFAULT VALUES to get its row and id.
        if (isNew && properties.empty()) {
            sql = "INSERT INTO " + quoteIdentifier(object.entityName()) + " DEFAULT VALUES";
        } else if (isNew) {
            sql = "INSERT INTO " + quoteIdentifier(object.entityName()) + " (";
            std::string marks;
            for (size_t i = 0; i < properties.size(); ++i) {
                sql += (i ? ", " : "") + quoteIdentifier(properties[i].name);
                marks += i ? ", ?" : "?";
            }
            sql += ") VALUES (" + marks + ")";
        } else {
            if (properties.empty())
                return true;
            sql = "UPDATE " + quoteIdentifier(object.entityName()) + " SET ";
            // For the properties brandName and price this gives SET "brandName" = ?, "price" = ?
            // WHERE "persistenceID" = ?, so the properties take parameters 1 and 2 and the id
            // takes 3.
            for (size_t i = 0; i < properties.size(); ++i)
                sql += (i ? ", " : "") + quoteIdentifier(properties[i].name) + " = ?";
            sql += " WHERE " + quoteIdentifier(KeyColumn) + " = ?";
        }
        Statement statement(m_db, sql);
        bool bound = statement.ok();
        // Binding follows the order in which the columns were listed above; both loops walk the
        // same property table. The first failure stops the loop.
        for (size_t i = 0; bound && i < properties.size(); ++i)
            bound = bind(statement.get(), static_cast<int>(i + 1), propertyValue(object, properties[i])) ==
                    SQLITE_OK;
        if (bound && !isNew)
            bound = sqlite3_bind_int64(statement.get(), static_cast<int>(properties.size() + 1),
                                       object.m_persistenceID) == SQLITE_OK;
        if (!bound || sqlite3_step(statement.get()) != SQLITE_DONE) {
            if (error)
                *error = lastError(isNew ? "Cannot insert" : "Cannot update");
            return false;
        }
        return true;
    };

    for (const auto& object : m_inserted) {
        if (!write(*object, true))
            return false;
        // The id must be read before the next insertion replaces it. It equals the key column,
        // since an INTEGER PRIMARY KEY is SQLite's rowid.
        assigned.emplace_back(object, sqlite3_last_insert_rowid(m_db));
    }
    // With no change tracking, every registered object that is still alive is rewritten in full.
    // Objects queued for deletion are skipped, as their rows are already gone within this
    // transaction.
    for (const auto& [key, weak] : m_registered) {
        auto object = weak.lock();
        if (object && !object->m_deleted &&
            std::find(m_deleted.begin(), m_deleted.end(), object) == m_deleted.end() &&
            !write(*object, false))
            return false;
    }
    return true;
}

bool StoreContext::save(Error* error) {
    forgetExpired();
    // A local error lets the steps below report a reason even when the caller passed no `error`.
    Error failure;
    // IMMEDIATE takes the write lock at the start, so a locked file is noticed before anything is
    // written. No transaction is open on failure, hence no ROLLBACK on this path.
    if (!execute("BEGIN IMMEDIATE", &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    std::vector<std::pair<std::shared_ptr<StoredModel>, int64_t>> assigned;
    if (!writeChanges(assigned, &failure) || !execute("COMMIT", &failure)) {
        // Nothing of this attempt stays in the file, and every object keeps what it
        // holds in memory: the pending insertions and deletions are still pending.
        execute("ROLLBACK", nullptr);
        if (error)
            *error = failure;
        return false;
    }
    // Only after the commit do the new objects receive their ids and become registered; from then
    // on the context holds them weakly.
    for (auto& [object, id] : assigned) {
        object->m_persistenceID = id;
        m_registered[{std::string(object->entityName()), id}] = object;
    }
    for (const auto& object : m_deleted) {
        // The entry is erased before the id is reset to 0, because the id is part of its key.
        m_registered.erase({std::string(object->entityName()), object->m_persistenceID});
        object->m_deleted = true;
        object->m_persistenceID = 0;
    }
    m_inserted.clear();
    m_deleted.clear();
    return true;
}

std::optional<std::vector<std::shared_ptr<StoredModel>>>
StoreContext::fetch(const FetchRequest& request, const StoredModel& prototype,
                    const std::function<std::shared_ptr<StoredModel>()>& make, Error* error) {
    // `prototype` supplies the table layout while the SQL uses request.entity, so both must name
    // the same entity.
    if (!ensureTable(prototype, error))
        return std::nullopt;
    const auto& table = prototype.propertyTable();
    const auto& properties = table.properties();
    // The key is checked because SQLite may take an unknown name in double quotes as a string
    // literal, which would leave the rows unsorted without an error.
    if (!request.orderKey.empty() && request.orderKey != KeyColumn &&
        std::none_of(properties.begin(), properties.end(),
                     [&](const auto& property) { return property.name == request.orderKey; })) {
        if (error)
            *error = Error(ErrorDomain, -1, "No such property to order by: " + request.orderKey);
        return std::nullopt;
    }
    std::string sql = "SELECT " + quoteIdentifier(KeyColumn);
    for (const auto& property : properties)
        sql += ", " + quoteIdentifier(property.name);
    sql += " FROM " + quoteIdentifier(request.entity);
    // The parentheses keep an OR in the predicate together, and the line break keeps a trailing
    // "--" comment in it from swallowing the closing one.
    if (!request.predicate.empty())
        sql += " WHERE (" + request.predicate + "\n)";
    sql += " ORDER BY ";
    // The key column comes last to give ties a fixed order: ordering by price descending yields
    // ORDER BY "price" DESC, "persistenceID".
    if (!request.orderKey.empty())
        sql += quoteIdentifier(request.orderKey) + (request.ascending ? " ASC, " : " DESC, ");
    sql += quoteIdentifier(KeyColumn);

    Statement statement(m_db, sql);
    bool bound = statement.ok();
    // More arguments than "?" marks make a bind fail and so the fetch; marks left without an
    // argument are null.
    for (size_t i = 0; bound && i < request.arguments.size(); ++i)
        bound = bind(statement.get(), static_cast<int>(i + 1), request.arguments[i]) == SQLITE_OK;
    if (!bound) {
        if (error)
            *error = lastError("Cannot fetch");
        return std::nullopt;
    }
    forgetExpired();
    std::vector<std::shared_ptr<StoredModel>> objects;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        int64_t id = sqlite3_column_int64(statement.get(), 0);
        // The object already known for the row is the answer, with whatever changes it
        // has not saved yet.
        if (auto known = objectRegistered(request.entity, id)) {
            // The row of an object awaiting deletion is still in the file, so it is left out here.
            // The predicate was tested against the saved row, so a known object with unsaved edits
            // may no longer match it.
            if (std::find(m_deleted.begin(), m_deleted.end(), known) == m_deleted.end())
                objects.push_back(std::move(known));
            continue;
        }
        auto object = make();
        Value row = Value::object();
        // Result column 0 is the key, so property i is read from column i + 1.
        for (size_t i = 0; i < properties.size(); ++i)
            row.set(std::string(properties[i].name), column(statement.get(), static_cast<int>(i + 1)));
        table.apply(*object, row);
        object->m_context = weak_from_this();
        object->m_persistenceID = id;
        m_registered[{request.entity, id}] = object;
        objects.push_back(std::move(object));
    }
    // An error partway through discards the rows read so far, so a partial list is never answered
    // as complete.
    if (step != SQLITE_DONE) {
        if (error)
            *error = lastError("Cannot fetch");
        return std::nullopt;
    }
    return objects;
}

std::optional<uint64_t> StoreContext::count(const FetchRequest& request, const StoredModel& prototype,
                                            Error* error) {
    if (!ensureTable(prototype, error))
        return std::nullopt;
    // Counts rows in the file: objects pending insertion are missing and those pending deletion
    // are included. The request's order is ignored.
    std::string sql = "SELECT COUNT(*) FROM " + quoteIdentifier(request.entity);
    if (!request.predicate.empty())
        sql += " WHERE (" + request.predicate + "\n)";
    Statement statement(m_db, sql);
    bool bound = statement.ok();
    for (size_t i = 0; bound && i < request.arguments.size(); ++i)
        bound = bind(statement.get(), static_cast<int>(i + 1), request.arguments[i]) == SQLITE_OK;
    // COUNT(*) yields one row even when nothing matches, so anything other than a row is a
    // failure, not a zero.
    if (!bound || sqlite3_step(statement.get()) != SQLITE_ROW) {
        if (error)
            *error = lastError("Cannot count");
        return std::nullopt;
    }
    return static_cast<uint64_t>(sqlite3_column_int64(statement.get(), 0));
}
