#pragma once

#include "Platform/Core/Error.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

// AtomicFile replaces whole files so that a crash or a failed write at any moment
// leaves either the old file or the new one, never a mix: the new contents go to a
// temporary file in the same folder, are flushed to the disk (fsync), and only then
// renamed over the old name; the folder is flushed after the rename.
class AtomicFile {
  public:
    // Writes `contents` to `path` with the given permission bits. On failure the old
    // file is untouched and the error says what failed (it never holds the contents).
    static std::optional<Error> write(const std::filesystem::path& path, std::string_view contents,
                                      mode_t mode = 0644);

    // Removes temporary files that an interrupted write left next to `path`.
    static void removeLeftovers(const std::filesystem::path& path);

    // Tests: while set, every write stops after the temporary file is written and
    // flushed and before the rename, as if the process died there, and reports failure.
    static void setInterruptBeforeRenameForTesting(bool interrupt);
};
