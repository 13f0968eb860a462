/*
 * Answers a lookup from two layers, the dictionary read from disk and then the in-memory defaults.
 * The typed getters go through objectForKey, which copies the value out while m_mutex is held. A
 * change edits the file's dictionary and calls saveLocked under that same lock. A failed save
 * keeps the change in memory and sets m_dirty, and the next successful save, whether from another
 * change or from synchronize, clears it.
 */
#include "Platform/Core/Preferences.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"

namespace fs = std::filesystem;

Preferences& Preferences::standard() {
    static Preferences preferences;
    static const SharedState::Reset reset(resetStandard, SharedState::Scope::Home);
    return preferences;
}

// The registered defaults go too, so code that relies on them has to register them again.
void Preferences::resetStandard() {
    Preferences& preferences = standard();
    std::lock_guard lock(preferences.m_mutex);
    preferences.m_file.forget();
    preferences.m_defaults = Value::object();
    preferences.m_dirty = false;
}

Preferences::Preferences(fs::path file) : m_file(std::move(file), "korvane.json", "preferences file", 0644) {}

fs::path Preferences::filePath() const {
    std::lock_guard lock(m_mutex);
    return m_file.path();
}

void Preferences::saveLocked() {
    if (auto error = m_file.save(); error) {
        Log::error("cannot save the preferences: " + error->localizedDescription());
        m_dirty = true;
        return;
    }
    m_dirty = false;
}

// The pointer leads into one of the two dictionaries, so callers copy what they need before they
// release the lock. Only the presence of the key counts: a stored 0 or false still hides a
// registered default.
const Value::Json* Preferences::lookUpLocked(std::string_view key) const {
    auto find = [key](const Value::Json& values) -> const Value::Json* {
        if (!values.is_object())
            return nullptr;
        auto found = values.find(key);
        return found == values.end() ? nullptr : &*found;
    };
    if (const Value::Json* stored = find(m_file.values().json()))
        return stored;
    return find(m_defaults.json());
}

Value Preferences::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Value::Json* found = lookUpLocked(key);
    return found ? Value(*found) : Value();
}

std::optional<Value> Preferences::entryOfDictionary(std::string_view key, std::string_view entry) const {
    std::lock_guard lock(m_mutex);
    const Value::Json* dictionary = lookUpLocked(key);
    if (!dictionary || !dictionary->is_object())
        return std::nullopt;
    auto item = dictionary->find(entry);
    return item == dictionary->end() ? Value() : Value(*item);
}

std::optional<std::string> Preferences::stringForKey(std::string_view key) const {
    return objectForKey(key).str();
}

int64_t Preferences::integerForKey(std::string_view key) const {
    return objectForKey(key).longLongValue();
}

double Preferences::doubleForKey(std::string_view key) const {
    return objectForKey(key).doubleValue();
}

bool Preferences::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

void Preferences::setObject(Value value, std::string_view key) {
    // Handled before the lock is taken, because removeObjectForKey locks m_mutex itself and one
    // thread must not lock a std::mutex twice.
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_file.values().set(std::string(key), std::move(value));
    saveLocked();
}

void Preferences::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    // An absent key costs no write. After a real removal a registered default for the key shows
    // through again.
    if (!m_file.values().contains(key))
        return;
    m_file.values().remove(key);
    saveLocked();
}

void Preferences::registerDefaults(const Value& defaults) {
    std::lock_guard lock(m_mutex);
    // Merged key by key: a second call replaces the defaults it names and keeps the others.
    for (const std::string& key : defaults.keys())
        m_defaults.set(key, defaults.get(key));
}

Value Preferences::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    return m_file.values();
}

bool Preferences::synchronize() {
    std::lock_guard lock(m_mutex);
    m_file.values();
    if (m_dirty)
        saveLocked();
    return !m_dirty;
}
