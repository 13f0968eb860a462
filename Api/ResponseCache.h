#pragma once

#include "Platform/Core/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// ResponseCache names and writes the files that keep the last answer of a cached
// list call. A name is the caches folder, the call's path (or a path plus an encoded
// keyword) and the user's id; every part that can come from outside is percent-encoded,
// so no keyword and no id sent by the server can name a file outside the caches folder.
//
// A file holds the answer's raw bytes as the keyed archive of one data object (a
// binary property list); files of the older raw form are still read. Files are
// written on a background queue from a private copy of the bytes; a file that cannot
// be written is skipped without a message, since nothing depends on it.
class ResponseCache {
  public:
    // Every byte other than letters, digits and "-", ".", "_", "~" as %XX (UTF-8).
    static std::string percentEncode(std::string_view text);

    // The path part of a URL ("/api/company/listAll" for "http://host:8080/api/company/listAll?x=1").
    static std::string urlPath(std::string_view url);

    // "<caches>/<components><user id>.plist". The components keep their slashes, which
    // become folders; ".." segments are refused (nothing), as is anything that would
    // land outside the caches folder.
    static std::optional<std::filesystem::path> filePath(const std::filesystem::path& cachesDirectory,
                                                         std::string_view components,
                                                         std::string_view userId);

    // Archives the answer's bytes into the file in the background, replacing an
    // earlier file.
    static void writeInBackground(std::filesystem::path file, Value::Bytes answer);
    // The same, done now (used by the background job and by tests).
    static bool write(const std::filesystem::path& file, const Value::Bytes& answer);
    // The answer's bytes: unarchived, or as they are in a file of the raw form. Nothing
    // when there is no file, or when it is an archive of anything but one data object.
    static std::optional<Value::Bytes> read(const std::filesystem::path& file);

    // Background writes not yet finished; tests wait for 0 before looking at the files.
    static int pendingWrites();
};
