/*
 * Keeps secrets as string values in a DictionaryFile; set, get and remove each hold one mutex for
 * the whole call. The file is read when the values are first needed, so a get can be the call that
 * loads it. set and remove change the dictionary in memory and then write it whole; when that
 * write fails they answer false and the change stays in memory.
 */
#include "Platform/Core/CredentialStore.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"

namespace fs = std::filesystem;

CredentialStore& CredentialStore::shared() {
    static CredentialStore store;
    static const SharedState::Reset reset(resetShared, SharedState::Scope::Home);
    return store;
}

void CredentialStore::resetShared() {
    CredentialStore& store = shared();
    std::lock_guard lock(store.m_mutex);
    // Only memory is dropped and nothing is written, so a change whose save failed is lost here.
    store.m_file.forget();
}

CredentialStore::CredentialStore(fs::path file)
    : m_file(std::move(file), "korvane.credentials", "credential file", 0600) {}

fs::path CredentialStore::filePath() const {
    std::lock_guard lock(m_mutex);
    return m_file.path();
}

// The caller must already hold m_mutex; it is not recursive, so locking it here again would be an
// error.
bool CredentialStore::saveLocked() {
    if (auto error = m_file.save(); error) {
        // The error names the file and the failed step; it never holds the contents.
        Log::error("cannot save the credential store: " + error->localizedDescription());
        return false;
    }
    return true;
}

bool CredentialStore::set(std::string_view account, std::string_view secret) {
    std::lock_guard lock(m_mutex);
    m_file.values().set(std::string(account), Value(secret));
    return saveLocked();
}

std::optional<std::string> CredentialStore::get(std::string_view account) const {
    std::lock_guard lock(m_mutex);
    // Only text items are secrets; anything else a damaged file may hold reads as none.
    Value item = m_file.values().get(account);
    return item.isString() ? item.str() : std::nullopt;
}

bool CredentialStore::remove(std::string_view account) {
    std::lock_guard lock(m_mutex);
    if (!m_file.values().contains(account))
        return true;
    m_file.values().remove(account);
    return saveLocked();
}
