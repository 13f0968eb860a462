#include "Platform/Core/Paths.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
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

fs::path userHome() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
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

fs::path ensured(fs::path directory) {
    std::error_code error;
    if (fs::is_directory(directory, error))
        return directory;
    // Create each missing level with 0700: the folders hold the user's data.
    fs::path partial;
    for (const fs::path& part : directory) {
        partial /= part;
        if (fs::is_directory(partial, error))
            continue;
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
