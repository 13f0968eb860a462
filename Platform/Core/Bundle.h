#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Bundle is the app's main bundle: the folder of resources the app ships (images,
// pages, interface layouts and the default settings) and the app's version strings.
//
// The resources are found beside the program, in the data folder it ships with (see
// installedDataFolder: <prefix>/share/korvane/Resources when installed, the sources'
// Resources/ in the build tree); the environment variable KORVANE_RESOURCES points
// elsewhere (a test folder).
// The version strings are build settings and come from Settings. Thread-safe.
class Bundle {
  public:
    static Bundle& main();

    // The folder that holds the resources.
    std::filesystem::path resourcePath() const;
    // The path of "<name>.<type>" (or "<name>" when type is empty) under the resource
    // folder, looked up first at the top and then in its subfolders; nothing when no
    // such regular file exists. A name that tries to leave the folder finds nothing.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;

    // "CFBundleShortVersionString" and "CFBundleVersion".
    std::string shortVersionString() const;
    std::string bundleVersion() const;
    // The few info keys the app reads; any other key answers nothing.
    std::optional<std::string> objectForInfoDictionaryKey(std::string_view key) const;

  private:
    Bundle() = default;
};
