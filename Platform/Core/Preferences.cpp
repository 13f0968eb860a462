#include "Platform/Core/Preferences.h"

#include "Platform/Core/Log.h"

namespace fs = std::filesystem;

Preferences& Preferences::standard() {
    static Preferences preferences;
    return preferences;
}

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

Value Preferences::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    if (m_file.values().contains(key))
        return m_file.values().get(key);
    return m_defaults.get(key);
}

std::optional<Value> Preferences::entryOfDictionary(std::string_view key, std::string_view entry) const {
    std::lock_guard lock(m_mutex);
    const Value::Json& stored = m_file.values().json();
    auto found = stored.find(key);
    const Value::Json* dictionary = nullptr;
    if (found != stored.end()) {
        dictionary = &*found;
    } else if (const auto& defaults = m_defaults.json(); defaults.is_object()) {
        if (auto registered = defaults.find(key); registered != defaults.end())
            dictionary = &*registered;
    }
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
    if (!m_file.values().contains(key))
        return;
    m_file.values().remove(key);
    saveLocked();
}

void Preferences::registerDefaults(const Value& defaults) {
    std::lock_guard lock(m_mutex);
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
