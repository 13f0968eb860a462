/*
 * Replaces a file through a sibling with a unique name, which lies in the target's folder because
 * rename cannot cross file systems. Each failing step turns errno into an Error naming the target
 * path, and success is an empty optional. Leftovers are recognised by the same marker that names
 * the sibling.
 */
#include "Platform/Core/AtomicFile.h"

#include "Platform/Core/SharedState.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::atomic<bool> interruptBeforeRename{false};

constexpr std::string_view TemporaryMarker = ".tmp-";

Error fileError(const std::string& what, const fs::path& path, int errorNumber) {
    Error error(Error::GeneralDomain, -1, what + " " + path.string() + ": " + std::strerror(errorNumber));
    error.userInfo.set("path", Value(path.string()));
    return error;
}

bool writeAll(int fd, std::string_view contents) {
    // write may take fewer bytes than asked: if 4 of 10 are written, the view shrinks to the last
    // 6 and the loop goes on. Empty contents succeed at once.
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<Error> AtomicFile::write(const fs::path& path, std::string_view contents, mode_t mode) {
    // For a/b.json the template is a/b.json.tmp-XXXXXX; mkstemp overwrites the six X's in place,
    // so the string then holds the real name.
    std::string temporary = path.string() + std::string(TemporaryMarker) + "XXXXXX";
    // mkstemp creates the file with mode 0600, so a secret is never readable by
    // others, not even for a moment; the final mode is set before any byte is written.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fileError("cannot create a temporary file for", path, errno);
    auto fail = [&](const char* what) {
        // Saved first, since close and unlink may change errno before the message is built.
        int errorNumber = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fileError(what, path, errorNumber);
    };
    if (::fchmod(fd, mode) != 0)
        return fail("cannot set the permissions of");
    if (!writeAll(fd, contents))
        return fail("cannot write");
    if (::fsync(fd) != 0)
        return fail("cannot flush");
    // Unlike the other failures, this one leaves the temporary file in place, as a crash would.
    if (interruptBeforeRename) {
        ::close(fd);
        return fileError("interrupted before replacing", path, EINTR);
    }
    // Handled apart from fail(), which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int errorNumber = errno;
        ::unlink(temporary.c_str());
        return fileError("cannot close", path, errorNumber);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int errorNumber = errno;
        ::unlink(temporary.c_str());
        return fileError("cannot replace", path, errorNumber);
    }
    syncFolder(path.parent_path());
    return std::nullopt;
}

void AtomicFile::removeLeftovers(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(TemporaryMarker);
    std::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        // For b.json this matches b.json.tmp-a1B2c3, but neither b.json itself nor
        // c.json.tmp-a1B2c3.
        if (it->path().filename().string().starts_with(prefix))
            fs::remove(it->path(), error);
    }
}

void AtomicFile::setInterruptBeforeRenameForTesting(bool interrupt) {
    static const SharedState::Reset reset([] { interruptBeforeRename = false; });
    interruptBeforeRename = interrupt;
}
