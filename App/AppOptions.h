#pragma once

#include <filesystem>
#include <optional>
#include <string>

// AppOptions is what the command line asks of the app: a window (the default) or none
// (--headless), the window's pixels per point (--scale N, 0.5 to 4), and the tour
// (--tour DIR, headless only: the app drives itself through its screens and writes one
// picture per step into DIR; --tour-steps N stops it after its first N steps).
struct AppOptions {
    bool headless = false;
    double scale = 0; // 0: the screen's, made to fit the desktop
    std::optional<std::filesystem::path> tourDirectory;
    std::optional<int> tourSteps; // all when none
    bool help = false;

    // The options, or the reason they are wrong.
    static AppOptions parse(int argc, const char* const* argv, std::string* error);
    static std::string usage();
    // The one line said when there is no display and no --headless.
    static std::string noDisplayMessage();
};
