/*
 * Isolates a test from the developer's machine: the constructor saves and clears a set of
 * environment variables, then points the home root and the pictures folder into a temporary
 * folder. The helpers write below that root and may extend the saved list. The destructor restores
 * the list before resetting the shared state, and the folder member goes last.
 */
#include "tests/Support/TestHome.h"

#include "Platform/Core/Paths.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Core/Settings.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
const char* const HiddenVariables[] = {"KORVANE_HOME", "KORVANE_SETTINGS", "KORVANE_ALIPAY_RSA_PRIVATE_KEY",
                                       "KORVANE_WXPAY_MERCHANT_KEY", "XDG_PICTURES_DIR"};
} // namespace

TestHome::TestHome() : m_folder("korvane-home") {
    for (const char* name : HiddenVariables) {
        const char* value = std::getenv(name);
        // The value is copied before unsetenv, which may invalidate getenv's pointer; nullopt
        // keeps an unset variable apart from an empty one.
        m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    // The developer's own pictures never reach the photo library of a test.
    ::setenv("XDG_PICTURES_DIR", picturesFolder().c_str(), 1);
    Paths::setHomeRoot(root());
    // What was read for the previous root and environment is read anew.
    SharedState::resetHomeState();
}

TestHome::~TestHome() {
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    Paths::setHomeRoot({});
    SharedState::resetHomeState();
}

fs::path TestHome::writeFile(const fs::path& relative, std::string_view contents) const {
    fs::path path = root() / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(contents.data(), contents.size());
    return path;
}

std::optional<Error> TestHome::useSettingsOverlay(const Value& overlay) {
    fs::path path = writeFile("test-settings.json", overlay.dump());
    ::setenv("KORVANE_SETTINGS", path.c_str(), 1);
    Settings::shared().reset();
    return Settings::shared().loadError();
}

fs::path TestHome::useResourceFolder(const fs::path& relative) {
    fs::path folder = root() / relative;
    fs::create_directories(folder);
    const char* name = "KORVANE_RESOURCES";
    bool saved = false;
    // A second call must not save again: it would record the first call's folder, and the
    // destructor, replaying in order, would leave that value set.
    for (const auto& entry : m_savedEnvironment)
        saved = saved || entry.first == name;
    if (!saved) {
        const char* value = std::getenv(name);
        m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv(name, folder.c_str(), 1);
    return folder;
}
