#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// DictionaryFile is the on-disk half of a store that keeps one JSON dictionary in one
// file (the preferences, the credential store). It reads the file on first use and
// writes it back whole through AtomicFile.
//
// A file that cannot be decoded is never overwritten: it is moved aside under a new
// name with one log line that says where it went, and the store starts empty. A file
// that can be neither read nor moved aside is left alone and the store lives in memory
// only. A file whose permissions are looser than the store's mode is tightened when it
// is read. Log lines name the file, never its contents.
//
// Not thread-safe: the owning store locks around every use.
class DictionaryFile {
  public:
    // `file` empty means `fileName` in the preferences folder of the home root at the
    // time of first use. `what` names the file in log lines ("preferences file").
    DictionaryFile(std::filesystem::path file, std::string fileName, std::string what, mode_t mode);

    // The dictionary, read from the file on first use.
    Value& values();
    // Writes the dictionary; the error names the file and the failed step.
    std::optional<Error> save();
    std::filesystem::path path();
    // Forgets what was read; the next use reads the file again, under the home root of
    // that moment.
    void forget();

  private:
    void load();

    std::filesystem::path m_configuredFile;
    std::string m_fileName;
    std::string m_what;
    mode_t m_mode;
    std::filesystem::path m_path;
    bool m_loaded = false;
    bool m_writable = true;
    Value m_values = Value::object();
};
