#include "Api/ResponseCache.h"

#include "Platform/Net/URLEncoding.h"

#include "Platform/Core/KeyedArchive.h"
#include "Platform/Core/WorkerQueue.h"

#include <atomic>
#include <fstream>
#include <system_error>

std::string ResponseCache::percentEncode(std::string_view text) {
    // The same unreserved set as form encoding: letters, digits and "-._~" stay.
    return formURLEncode(text);
}

std::string ResponseCache::urlPath(std::string_view url) {
    size_t start = 0;
    size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        start = url.find('/', scheme + 3);
        if (start == std::string_view::npos)
            return std::string();
    }
    size_t end = url.find_first_of("?#", start);
    return std::string(
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::optional<std::filesystem::path> ResponseCache::filePath(const std::filesystem::path& cachesDirectory,
                                                             std::string_view components,
                                                             std::string_view userId) {
    std::string name = std::string(components) + percentEncode(userId) + ".plist";
    // The components come from our own endpoint paths, but a path segment of ".." would
    // still climb out of the folder, so such a name is refused rather than written.
    std::filesystem::path relative = std::filesystem::path(name).relative_path();
    for (const auto& segment : relative) {
        if (segment == "..")
            return std::nullopt;
    }
    if (relative.empty() || !relative.has_filename())
        return std::nullopt;
    return cachesDirectory / relative;
}

bool ResponseCache::write(const std::filesystem::path& file, const Value::Bytes& answer) {
    Value::Bytes bytes = KeyedArchive::archive(Value::bytes(answer));
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return false;
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path temporary = file;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

namespace {
std::atomic<int> g_pendingWrites{0};
}

void ResponseCache::writeInBackground(std::filesystem::path file, Value::Bytes bytes) {
    ++g_pendingWrites;
    WorkerQueue::global().async([file = std::move(file), bytes = std::move(bytes)] {
        write(file, bytes);
        --g_pendingWrites;
        // Wakes the main loop so that whoever waits for the write sees it finish.
        RunLoop::main().post([] {});
    });
}

int ResponseCache::pendingWrites() {
    return g_pendingWrites.load();
}

std::optional<Value::Bytes> ResponseCache::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Value::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static constexpr std::string_view BinaryListMagic = "bplist";
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Files written before answers were archived hold the answer's raw bytes, which
    // are JSON text and never begin like a binary property list.
    if (!text.starts_with(BinaryListMagic))
        return bytes;
    auto archived = KeyedArchive::unarchive(text);
    if (!archived || !archived->isBytes())
        return std::nullopt;
    return archived->bytesValue();
}
