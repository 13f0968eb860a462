#pragma once

#include <filesystem>

// Paths answers where the app keeps its files. Everything lives under one home root:
//
//   <home>/Documents               the user's documents
//   <home>/Library/Caches          response caches and downloads; may be cleared
//   <home>/Library/Preferences     the preferences and credential files
//
// The home root is, in this order: the one a test set with setHomeRoot(); the
// environment variable KORVANE_HOME; the "homeRoot" setting; $XDG_DATA_HOME/korvane;
// ~/.local/share/korvane. The folders are created when asked for (mode 0700, since
// they hold the user's data); a folder that cannot be created is still answered and
// the caller's write reports the failure.
//
// Outside the home root it also answers where the user keeps pictures, which the app
// only reads. Thread-safe.
class Paths {
  public:
    static std::filesystem::path homeRoot();
    // Tests: uses this root until it is set to an empty path again.
    static void setHomeRoot(std::filesystem::path root);

    static std::filesystem::path documentsDirectory();
    static std::filesystem::path libraryDirectory();
    static std::filesystem::path cachesDirectory();
    static std::filesystem::path preferencesDirectory();

    // The user's pictures folder, never created: XDG_PICTURES_DIR from the environment,
    // else from the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else
    // ~/.config/user-dirs.dirs), else ~/Pictures. A relative folder is ignored; a folder
    // set to the home folder itself means the user has none (an empty path).
    static std::filesystem::path userPicturesDirectory();
};
