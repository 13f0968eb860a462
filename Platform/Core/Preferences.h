#pragma once

#include "Platform/Core/DictionaryFile.h"
#include "Platform/Core/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Preferences is the app's store of user defaults: a dictionary of Values by key,
// kept in one JSON file, <home>/Library/Preferences/korvane.json.
//
// Every change is written through at once: the file is replaced atomically (see
// AtomicFile), so a crash at any moment leaves the previous file whole. A file that
// cannot be decoded is moved aside with a log line and the store starts empty;
// nothing is silently overwritten. synchronize() writes again when an earlier write
// failed and says whether the file now holds the store.
//
// Nothing secret belongs here: the credential store keeps secrets. Thread-safe:
// workers may read and write.
class Preferences {
  public:
    static Preferences& standard();
    // Tests: drops what the standard store holds; its next use reads the file under
    // the home root of that moment.
    static void resetStandard();

    // A store kept in `file`; the standard store's file is found under the home root.
    explicit Preferences(std::filesystem::path file = {});
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The stored value, else the registered default, else null.
    Value objectForKey(std::string_view key) const;
    // One entry of the dictionary stored (else registered) under `key`, read without
    // copying the rest of it: nothing when `key` holds no dictionary, null when the
    // dictionary lacks the entry.
    std::optional<Value> entryOfDictionary(std::string_view key, std::string_view entry) const;
    // The text of a stored string, or a stored number's decimal text; nothing else.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Tolerant readings of the stored value (0 / NO when absent).
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;

    // Setting a null value removes the key.
    void setObject(Value value, std::string_view key);
    void setString(std::string_view value, std::string_view key) { setObject(Value(value), key); }
    void setInteger(int64_t value, std::string_view key) {
        setObject(Value(static_cast<long long>(value)), key);
    }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key);

    // Values answered for keys that hold nothing; kept in memory only.
    void registerDefaults(const Value& defaults);
    // Every stored key and value.
    Value dictionaryRepresentation() const;

    // Writes the store if an earlier write failed; answers whether the file holds it.
    bool synchronize();

    std::filesystem::path filePath() const;

  private:
    void saveLocked();
    // The value stored under `key`, else the registered default, else none; the caller
    // holds the lock.
    const Value::Json* lookUpLocked(std::string_view key) const;

    mutable std::mutex m_mutex;
    // Reading the file on first use changes it, also from a const reader.
    mutable DictionaryFile m_file;
    Value m_defaults = Value::object();
    // Set when the last write failed; synchronize() tries again.
    bool m_dirty = false;
};
