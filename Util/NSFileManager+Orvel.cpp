/*
 * Empties a directory in two passes: it lists the direct entries, then deletes each one with its
 * contents.
 */
#include "Util/NSFileManager+Orvel.h"

#include <system_error>
#include <vector>

namespace Orvel {

void clearDirectory(const std::filesystem::path& directory, const std::function<void()>& complete) {
    std::error_code error;
    // Listed first, because deleting during the iteration leaves it unspecified what the iterator
    // still returns.
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::error_code ignored;
        std::filesystem::remove_all(entry, ignored);
    }
    if (complete)
        complete();
}

} // namespace Orvel
