#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "tests/Support/TempFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// TestHome gives a test its own home root in a new temporary folder, with fresh
// settings (the shipped defaults only: the developer's KORVANE_SETTINGS, KORVANE_HOME
// and secret variables are hidden while it lives), fresh preferences, an empty
// credential store and a pictures folder of its own (XDG_PICTURES_DIR, not created). Destroying it removes the folder and puts everything back.
// Create it on the main thread before any worker touches files.
class TestHome {
  public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& root() const { return m_folder.path(); }
    // The user's pictures folder while the home lives: <root>/Pictures.
    std::filesystem::path picturesFolder() const { return root() / "Pictures"; }

    // Writes `contents` to a file under the root (folders created), answers its path.
    std::filesystem::path writeFile(const std::filesystem::path& relative, std::string_view contents) const;
    // Writes `overlay` as a settings file, names it in KORVANE_SETTINGS for as long as
    // the home lives and reloads the settings; answers the load error, if any.
    std::optional<Error> useSettingsOverlay(const Value& overlay);
    // Makes the folder `relative` under the root the app's resource folder
    // (KORVANE_RESOURCES) for as long as the home lives; answers its path.
    std::filesystem::path useResourceFolder(const std::filesystem::path& relative);

  private:
    TempFolder m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};
