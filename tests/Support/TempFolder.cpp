/*
 * Ties a uniquely named folder on disk to the object's lifetime.
 */
#include "tests/Support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // Overwrites the X's in pattern with the name it created.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // Keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
