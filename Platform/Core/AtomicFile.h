#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

// AtomicFile replaces whole files so that a crash or a failed write at any moment
// leaves either the old file or the new one, never a mix: the new contents go to a
// temporary file in the same folder, are flushed to the disk (fsync), and only then
// renamed over the old name; the folder is flushed after the rename.
//
// It also reads the JSON dictionary files of the stores built on it (preferences,
// credentials). A file that cannot be decoded is never overwritten: it is moved aside
// under a new name with one log line that says where it went.
class AtomicFile {
  public:
    // Writes `contents` to `path` with the given permission bits. On failure the old
    // file is untouched and the error says what failed (it never holds the contents).
    static std::optional<Error> write(const std::filesystem::path& path, std::string_view contents,
                                      mode_t mode = 0644);

    enum class LoadState {
        Loaded,     // the file held a dictionary
        Missing,    // no file: start empty
        MovedAside, // the file was corrupt and now lies under another name: start empty
        Unreadable, // the file exists but cannot be read or moved aside: start empty
                    // and do not write over it
    };
    struct LoadResult {
        LoadState state = LoadState::Missing;
        Value dictionary = Value::object();
        std::filesystem::path movedTo;
    };
    // Reads a file that holds one JSON dictionary. `what` names the file in log lines
    // ("preferences file"); the contents never reach the log.
    static LoadResult loadDictionary(const std::filesystem::path& path, std::string_view what);

    // Removes temporary files that an interrupted write left next to `path`.
    static void removeLeftovers(const std::filesystem::path& path);

    // Tests: while set, every write stops after the temporary file is written and
    // flushed and before the rename, as if the process died there, and reports failure.
    static void setInterruptBeforeRenameForTesting(bool interrupt);
};
