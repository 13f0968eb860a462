#include "Platform/Core/CredentialStore.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* FileName = "korvane.credentials";
constexpr mode_t FileMode = 0600;
} // namespace

CredentialStore& CredentialStore::shared() {
    static CredentialStore store;
    return store;
}

void CredentialStore::resetShared() {
    CredentialStore& store = shared();
    std::lock_guard lock(store.m_mutex);
    store.m_loaded = false;
    store.m_readOnly = false;
    store.m_file.clear();
    store.m_items = Value::object();
}

CredentialStore::CredentialStore(fs::path file) : m_configuredFile(std::move(file)) {}

fs::path CredentialStore::filePathLocked() const {
    if (m_file.empty())
        m_file = m_configuredFile.empty() ? Paths::preferencesDirectory() / FileName : m_configuredFile;
    return m_file;
}

fs::path CredentialStore::filePath() const {
    std::lock_guard lock(m_mutex);
    return filePathLocked();
}

void CredentialStore::loadLocked() const {
    if (m_loaded)
        return;
    m_loaded = true;
    const fs::path file = filePathLocked();
    AtomicFile::removeLeftovers(file);
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 0077) != 0) {
        Log::warning("credential file " + file.string() +
                     " was readable by others; restricting it to its owner");
        ::chmod(file.c_str(), FileMode);
    }
    auto result = AtomicFile::loadDictionary(file, "credential file");
    m_readOnly = result.state == AtomicFile::LoadState::Unreadable;
    // Only text items are secrets; anything else in the file is dropped.
    for (const std::string& account : result.dictionary.keys()) {
        Value item = result.dictionary.get(account);
        if (item.isString())
            m_items.set(account, std::move(item));
    }
}

bool CredentialStore::saveLocked() {
    if (m_readOnly)
        return false;
    if (auto error = AtomicFile::write(filePathLocked(), m_items.dump(), FileMode); error) {
        // The error names the file and the failed step; it never holds the contents.
        Log::error("cannot save the credential store: " + error->localizedDescription());
        return false;
    }
    return true;
}

bool CredentialStore::set(std::string_view account, std::string_view secret) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    m_items.set(std::string(account), Value(secret));
    return saveLocked();
}

std::optional<std::string> CredentialStore::get(std::string_view account) const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_items.get(account).str();
}

bool CredentialStore::remove(std::string_view account) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (!m_items.contains(account))
        return true;
    m_items.remove(account);
    return saveLocked();
}
