#pragma once

#include <filesystem>
#include <string_view>

// TempFolder is a new folder of the test's own under the temporary directory, made
// with mkdtemp: its name cannot be guessed, and only this user can enter it, so no
// other local user can create a test's files first or turn them into links. Every
// file a test writes outside its home root lives in one. Destroying it removes the
// folder and everything in it.
class TempFolder {
  public:
    // `prefix` starts the folder's name, to tell the tests' folders apart.
    explicit TempFolder(std::string_view prefix = "korvane-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path of `name` inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};
