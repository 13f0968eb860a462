/*
 * Loads one JSON dictionary from its file when first needed and writes it back whole on save.
 * values() and save() both go through load(), which does its work once until forget() clears the
 * flag. When the file cannot be read, or is damaged and cannot be moved aside, m_writable turns
 * false and save() answers an error instead of replacing it.
 */
#include "Platform/Core/DictionaryFile.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Missing is kept apart from Failed because a later save may create a missing file but must not
// replace an unreadable one.
enum class ReadState { Read, Missing, Failed };

ReadState readWhole(const fs::path& path, std::string& contents, int& errorNumber) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return errno == ENOENT ? ReadState::Missing : ReadState::Failed;
    }
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it got any data, so it is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // Taken before close, which may change errno.
            errorNumber = errno;
            ::close(fd);
            return ReadState::Failed;
        }
        // Only 0 means the end of the file; a read shorter than the buffer does not.
        if (count == 0)
            break;
        contents.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ReadState::Read;
}

} // namespace

DictionaryFile::DictionaryFile(fs::path file, std::string fileName, std::string what, mode_t mode)
    : m_configuredFile(std::move(file)), m_fileName(std::move(fileName)), m_what(std::move(what)),
      m_mode(mode) {}

fs::path DictionaryFile::path() {
    // The path is fixed on first use, so a load and a later save name the same file even if the
    // home root changes, until forget() clears it.
    if (m_path.empty())
        m_path = m_configuredFile.empty() ? Paths::preferencesDirectory() / m_fileName : m_configuredFile;
    return m_path;
}

Value& DictionaryFile::values() {
    load();
    return m_values;
}

void DictionaryFile::forget() {
    m_path.clear();
    m_loaded = false;
    m_writable = true;
    m_values = Value::object();
}

void DictionaryFile::load() {
    if (m_loaded)
        return;
    // Set before the work, so a failed load is not repeated; the early returns for a missing or
    // unreadable file leave the dictionary empty.
    m_loaded = true;
    const fs::path file = path();
    const std::string name = m_what + " " + file.string();
    AtomicFile::removeLeftovers(file);

    struct stat info {};
    // This picks the permission bits beyond the mode: with mode 0600, a 0644 file leaves 0044 and
    // is restricted, while a 0400 file leaves 0 and is not touched.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 0777 & ~m_mode) != 0) {
        Log::warning(name + " was open to more users than it should be; restricting it");
        ::chmod(file.c_str(), m_mode);
    }

    std::string contents;
    int errorNumber = 0;
    switch (readWhole(file, contents, errorNumber)) {
    case ReadState::Missing:
        return;
    case ReadState::Failed:
        m_writable = false;
        Log::error(name + " cannot be read (" + std::strerror(errorNumber) +
                   "); starting empty and leaving the file as it is");
        return;
    case ReadState::Read:
        break;
    }
    // Valid JSON that is not an object, such as an array, counts as damaged too.
    if (auto decoded = Value::parse(contents); decoded && decoded->isObject()) {
        m_values = std::move(*decoded);
        return;
    }

    // Keep the damaged file for whoever wants to look at it; the time stamp keeps an
    // earlier damaged copy from being replaced.
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(stamp);
    // The new name is in the same folder. After a successful move m_writable stays true, so the
    // next save creates a fresh file under the old name.
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        m_writable = false;
        Log::error(name + " is corrupt and cannot be moved aside (" + std::strerror(errno) +
                   "); starting empty and leaving the file as it is");
        return;
    }
    Log::warning(name + " is corrupt; moved it aside to " + aside.string() + " and starting empty");
}

std::optional<Error> DictionaryFile::save() {
    // Loading first keeps a save made before any read from replacing the file's contents with an
    // empty dictionary.
    load();
    if (!m_writable)
        return Error(Error::GeneralDomain, -1,
                     m_what + " " + path().string() + " is left alone: it could not be read");
    return AtomicFile::write(path(), m_values.dump(), m_mode);
}
