#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The app's version strings, its resources and its folders.
namespace Orvel {

// "CFBundleShortVersionString" and "CFBundleVersion" of the main bundle.
std::string appVersion();
std::string appBuild();
// Whether the running version is older than the given one. Versions compare by their
// numeric parts (1.9 is older than 1.10); nothing given is never newer.
bool isNewVersion(const std::optional<std::string>& version);

// The path of the resource of that name (no type), or nothing.
std::optional<std::filesystem::path> pathForRes(std::string_view name);
// A file URL of that resource, or nothing.
std::optional<std::string> URLForRes(std::string_view name);
// The resource folder called like the bundle name, with the name appended as a path
// component. Nothing when there is no such folder.
std::optional<std::filesystem::path> pathForRes(std::string_view name, std::string_view bundleName);
std::optional<std::string> URLForRes(std::string_view name, std::string_view bundleName);

std::filesystem::path documentsDirectory();
std::filesystem::path cachesDirectory();
std::filesystem::path pathInDocuments(std::string_view component);
std::filesystem::path pathInCaches(std::string_view component);

} // namespace Orvel
