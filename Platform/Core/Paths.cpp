/*
 * Works out the app's folders and creates them on request. Each directory method builds on
 * homeRoot(), which picks the override or the default, and passes its result through ensured().
 * The pictures folder takes a separate route through the environment and the user-dirs file, and
 * is not created.
 */
#include "Platform/Core/Paths.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::mutex& rootMutex() {
    static std::mutex mutex;
    return mutex;
}
fs::path& overriddenRoot() {
    static fs::path root;
    return root;
}

// An unset or empty HOME falls back to the password database, then to the temporary folder.
fs::path userHome() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

// The value of XDG_PICTURES_DIR in a user-dirs file: a line XDG_PICTURES_DIR="..." that
// holds "$HOME/..." or an absolute path, a backslash escaping the character after it.
// The last such line holds, as when a shell reads the file.
std::optional<fs::path> picturesDirectoryInUserDirs(const fs::path& file, const std::string& home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    std::ifstream in(file);
    std::optional<fs::path> found;
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value;
        size_t i = start + key.size();
        // Copies up to the closing quote. A backslash is skipped and the next character taken as
        // it is, so \" does not end the value.
        for (; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        // The line ended without a closing quote, so it is ignored and an earlier match stands.
        if (i == line.size())
            continue;
        // The 5 is the length of "$HOME": with home /home/u, "$HOME/Pics" becomes /home/u/Pics. A
        // name such as "$HOMES" does not match.
        if (value == "$HOME" || value.starts_with("$HOME/"))
            found = fs::path(home + value.substr(5));
        else if (value.starts_with("/"))
            found = fs::path(value);
    }
    return found;
}

fs::path defaultRoot() {
    if (const char* home = std::getenv("KORVANE_HOME"); home && *home)
        return home;
    if (std::string fromSettings = Settings::shared().homeRoot(); !fromSettings.empty())
        return fromSettings;
    // The XDG rules ignore a relative data home.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return fs::path(dataHome) / "korvane";
    return userHome() / ".local" / "share" / "korvane";
}

// Answers the same path whether or not it could be created; a failure is only logged.
fs::path ensured(fs::path directory) {
    std::error_code error;
    if (fs::is_directory(directory, error))
        return directory;
    // Create each missing level with 0700: the folders hold the user's data.
    fs::path partial;
    // For /a/b, `partial` is /, then /a, then /a/b, so parents exist before their children.
    for (const fs::path& part : directory) {
        partial /= part;
        if (fs::is_directory(partial, error))
            continue;
        // EEXIST is accepted because another thread or process may create the folder after the
        // check above. After another error the deeper levels could not be made either, so the loop
        // stops.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::warning("cannot create the folder " + partial.string());
            break;
        }
    }
    return directory;
}

} // namespace

fs::path Paths::homeRoot() {
    {
        std::lock_guard lock(rootMutex());
        if (!overriddenRoot().empty())
            return ensured(overriddenRoot());
    }
    // Worked out again on each call, outside the lock, so a changed environment variable or
    // setting counts from the next call.
    return ensured(defaultRoot());
}

void Paths::setHomeRoot(fs::path root) {
    std::lock_guard lock(rootMutex());
    overriddenRoot() = std::move(root);
}

fs::path Paths::documentsDirectory() {
    return ensured(homeRoot() / "Documents");
}
fs::path Paths::libraryDirectory() {
    return ensured(homeRoot() / "Library");
}
fs::path Paths::cachesDirectory() {
    return ensured(libraryDirectory() / "Caches");
}
fs::path Paths::preferencesDirectory() {
    return ensured(libraryDirectory() / "Preferences");
}

fs::path Paths::userPicturesDirectory() {
    const fs::path home = userHome();
    fs::path folder;
    // A relative value is passed over, and the user-dirs file is consulted as if the variable were
    // unset.
    if (const char* fromEnvironment = std::getenv("XDG_PICTURES_DIR"); fromEnvironment && *fromEnvironment == '/') {
        folder = fromEnvironment;
    } else {
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        fs::path config = configHome && *configHome == '/' ? fs::path(configHome) : home / ".config";
        folder = picturesDirectoryInUserDirs(config / "user-dirs.dirs", home.string()).value_or(home / "Pictures");
    }
    // The user-dirs rules switch a folder off by setting it to the home folder.
    std::error_code error;
    // Compares the actual folders, not their spelling, so a link to the home folder counts too. If
    // the pictures folder does not exist the comparison is false and its path is still answered.
    if (fs::equivalent(folder, home, error))
        return {};
    return folder;
}
