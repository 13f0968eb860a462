#pragma once

#include "Platform/Core/DictionaryFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// CredentialStore is the protected store for secrets such as session tokens: one
// secret per account name, kept apart from the preferences in its own file,
// <home>/Library/Preferences/korvane.credentials, readable by the owner only (mode
// 0600) and replaced atomically on every change.
//
// Secrets never reach a log line: log lines name the file, never an account's secret.
// A file that cannot be decoded is moved aside and the store starts empty (see
// DictionaryFile); one found with looser permissions is tightened to 0600 when it is
// read. Thread-safe.
class CredentialStore {
  public:
    static CredentialStore& shared();
    // Tests: drops what the shared store holds; its next use reads the file under
    // the home root of that moment.
    static void resetShared();

    explicit CredentialStore(std::filesystem::path file = {});
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Stores or replaces the account's secret; answers whether it reached the file.
    bool set(std::string_view account, std::string_view secret);
    std::optional<std::string> get(std::string_view account) const;
    // Deletes the account's secret; answers whether the file no longer holds it.
    bool remove(std::string_view account);

    std::filesystem::path filePath() const;

  private:
    bool saveLocked();

    mutable std::mutex m_mutex;
    // Reading the file on first use changes it, also from a const reader.
    mutable DictionaryFile m_file;
};
