#pragma once

#include <filesystem>
#include <system_error>

// The folder of what the programs ship beside them: <prefix>/share/korvane for a program
// installed in <prefix>/bin. The build tree has the same shape (a program one folder
// below the tree, the tree's share/korvane linking to the sources), so a program finds
// its data the same way built and installed, and can be moved with its prefix.
inline std::filesystem::path installedDataFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        return program.parent_path().parent_path() / "share" / "korvane";
    }();
    return folder;
}
