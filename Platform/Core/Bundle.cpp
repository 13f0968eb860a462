#include "Platform/Core/Bundle.h"

#include "Platform/Core/InstalledData.h"
#include "Platform/Core/Settings.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

fs::path Bundle::resourcePath() const {
    if (const char* overridden = std::getenv("KORVANE_RESOURCES"); overridden && *overridden)
        return fs::path(overridden);
    return installedDataFolder() / "Resources";
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    if (name.empty())
        return std::nullopt;
    std::string fileName(name);
    if (!type.empty()) {
        fileName += '.';
        fileName += type;
    }
    // Resource names are plain file names; anything with a separator or a parent step
    // could reach outside the bundle.
    if (fileName.find('/') != std::string::npos || fileName == "." || fileName == ".." ||
        fileName.find('\0') != std::string::npos)
        return std::nullopt;

    const fs::path root = resourcePath();
    std::error_code error;
    if (fs::is_regular_file(root / fileName, error))
        return root / fileName;
    // Subfolders are searched in name order so that the answer never depends on the
    // order the file system lists them in.
    std::optional<fs::path> found;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == fileName && it->is_regular_file(error) &&
            (!found || it->path() < *found))
            found = it->path();
    }
    return found;
}

std::string Bundle::shortVersionString() const {
    return Settings::shared().appVersion();
}

std::string Bundle::bundleVersion() const {
    return Settings::shared().appBuild();
}

std::optional<std::string> Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    if (key == "CFBundleShortVersionString")
        return shortVersionString();
    if (key == "CFBundleVersion")
        return bundleVersion();
    if (key == "CFBundleName" || key == "CFBundleDisplayName")
        return std::string("Korvane");
    return std::nullopt;
}
