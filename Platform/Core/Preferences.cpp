#include "Platform/Core/Preferences.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* FileName = "korvane.json";
} // namespace

Preferences& Preferences::standard() {
    static Preferences preferences;
    return preferences;
}

void Preferences::resetStandard() {
    Preferences& preferences = standard();
    std::lock_guard lock(preferences.m_mutex);
    preferences.m_loaded = false;
    preferences.m_readOnly = false;
    preferences.m_dirty = false;
    preferences.m_file.clear();
    preferences.m_values = Value::object();
    preferences.m_defaults = Value::object();
}

Preferences::Preferences(fs::path file) : m_configuredFile(std::move(file)) {}

fs::path Preferences::filePathLocked() const {
    if (m_file.empty())
        m_file = m_configuredFile.empty() ? Paths::preferencesDirectory() / FileName : m_configuredFile;
    return m_file;
}

fs::path Preferences::filePath() const {
    std::lock_guard lock(m_mutex);
    return filePathLocked();
}

void Preferences::loadLocked() const {
    if (m_loaded)
        return;
    m_loaded = true;
    const fs::path file = filePathLocked();
    AtomicFile::removeLeftovers(file);
    auto result = AtomicFile::loadDictionary(file, "preferences file");
    m_values = std::move(result.dictionary);
    m_readOnly = result.state == AtomicFile::LoadState::Unreadable;
}

void Preferences::saveLocked() {
    if (m_readOnly) {
        m_dirty = true;
        return;
    }
    if (auto error = AtomicFile::write(filePathLocked(), m_values.dump()); error) {
        Log::error("cannot save the preferences: " + error->localizedDescription());
        m_dirty = true;
        return;
    }
    m_dirty = false;
}

Value Preferences::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (m_values.contains(key))
        return m_values.get(key);
    return m_defaults.get(key);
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
    loadLocked();
    m_values.set(std::string(key), std::move(value));
    saveLocked();
}

void Preferences::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    saveLocked();
}

void Preferences::registerDefaults(const Value& defaults) {
    std::lock_guard lock(m_mutex);
    for (const std::string& key : defaults.keys())
        m_defaults.set(key, defaults.get(key));
}

Value Preferences::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_values;
}

bool Preferences::synchronize() {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (m_dirty)
        saveLocked();
    return !m_dirty && !m_readOnly;
}
