/*
 * Answers questions about the main bundle and the app's folders. The URL functions call the path
 * lookup with the same arguments and only convert its result, so a name without a path has no URL
 * either. The folder functions take their base from Paths and at most append a component.
 */
#include "Util/NSBundle+Orvel.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Paths.h"
#include "Util/NumericCompare.h"

namespace {

std::string fileURL(const std::filesystem::path& path) {
    return "file://" + path.string();
}

} // namespace

namespace Orvel {

std::string appVersion() {
    return Bundle::main().shortVersionString();
}

std::string appBuild() {
    return Bundle::main().bundleVersion();
}

bool isNewVersion(const std::optional<std::string>& version) {
    // The running version stands on the left, so ascending means it is the older one: 1.9 against
    // 1.10 is true, while equal versions give false.
    return version && compareNumerically(appVersion(), *version) == ComparisonResult::Ascending;
}

std::optional<std::filesystem::path> pathForRes(std::string_view name) {
    return Bundle::main().pathForResource(name, "");
}

std::optional<std::string> URLForRes(std::string_view name) {
    auto path = pathForRes(name);
    return path ? std::optional(fileURL(*path)) : std::nullopt;
}

std::optional<std::filesystem::path> pathForRes(std::string_view name, std::string_view bundleName) {
    // A resource bundle is a folder directly in the resources, named by a plain name.
    if (bundleName.empty() || bundleName == "." || bundleName == ".." ||
        bundleName.find('/') != std::string_view::npos)
        return std::nullopt;
    auto folder = Bundle::main().resourcePath() / bundleName;
    std::error_code error;
    // The overload with an error code answers false for a missing folder instead of throwing.
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    // Only the folder has been checked, so the path may name a file that isn't there.
    return folder / name;
}

std::optional<std::string> URLForRes(std::string_view name, std::string_view bundleName) {
    auto path = pathForRes(name, bundleName);
    return path ? std::optional(fileURL(*path)) : std::nullopt;
}

std::filesystem::path documentsDirectory() {
    return Paths::documentsDirectory();
}

std::filesystem::path cachesDirectory() {
    return Paths::cachesDirectory();
}

std::filesystem::path pathInDocuments(std::string_view component) {
    return documentsDirectory() / component;
}

std::filesystem::path pathInCaches(std::string_view component) {
    return cachesDirectory() / component;
}

} // namespace Orvel
