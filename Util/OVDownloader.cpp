/*
 * Downloads a URL's body into memory and stores it as a file, reporting to a weakly held delegate.
 * start opens a connection, whose messages pass through ConnectionDelegate to received,
 * receivedData and then finished or failed. Both endings report through onDownloaderFinish and
 * clear the running state with reset, whereas stop clears it without a message. The static
 * functions find, read and remove cache files by URL and need no downloader.
 */
#include "Util/OVDownloader.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"
#include "Util/NSString+ZNSecurity.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// The connection's delegate holds the downloader weakly, so the downloader's owners
// decide how long it lives: dropping the last one cancels the connection.
class OVDownloader::ConnectionDelegate : public URLConnectionDelegate {
  public:
    explicit ConnectionDelegate(std::weak_ptr<OVDownloader> downloader)
        : m_downloader(std::move(downloader)) {}

    void didReceiveResponse(URLConnection& connection, const URLResponse& response) override {
        if (auto downloader = current(connection))
            downloader->received(response);
    }
    void didReceiveData(URLConnection& connection, const Value::Bytes& chunk) override {
        if (auto downloader = current(connection))
            downloader->receivedData(chunk);
    }
    void connectionDidFinishLoading(URLConnection& connection) override {
        if (auto downloader = current(connection))
            downloader->finished();
    }
    void didFailWithError(URLConnection& connection, const Error& error) override {
        if (auto downloader = current(connection))
            downloader->failed(error);
    }

  private:
    // Lets a message through only while the downloader lives and the sender is its present
    // connection, so a late message from a stopped or replaced one is dropped. The returned
    // pointer also keeps the downloader alive during the handler.
    std::shared_ptr<OVDownloader> current(URLConnection& connection) const {
        auto downloader = m_downloader.lock();
        return downloader && downloader->m_conn.get() == &connection ? downloader : nullptr;
    }
    std::weak_ptr<OVDownloader> m_downloader;
};

std::string OVDownloader::defaultDownloadDir() {
    return (Paths::cachesDirectory() / "Downloads").string();
}

// A failure here is ignored because finished creates the folder again before it writes.
OVDownloader::OVDownloader() : m_downloadDir(defaultDownloadDir()) {
    std::error_code ignored;
    fs::create_directories(m_downloadDir, ignored);
}

std::shared_ptr<OVDownloader> OVDownloader::create() {
    return std::make_shared<OVDownloader>();
}

std::shared_ptr<OVDownloader> OVDownloader::create(std::string url) {
    auto downloader = create();
    downloader->setUrl(std::move(url));
    return downloader;
}

OVDownloader::~OVDownloader() {
    if (m_conn)
        m_conn->cancel();
}

std::string OVDownloader::cacheNameForUrl(const std::string& url) {
    return ZNSecurity::md5(url);
}

std::string OVDownloader::cachedFilePath(const std::string& url) {
    return defaultDownloadDir() + "/" + cacheNameForUrl(url);
}

std::string OVDownloader::thumbnailCacheNameForUrl(const std::string& url) {
    std::string name = cacheNameForUrl(url);
    auto extension = fs::path(name).extension().string();
    if (extension.empty())
        return name;
    return name.substr(0, name.size() - extension.size()) + "_thumb" + extension;
}

// Looks only under the URL's cache name, so a file stored under a name from setDownloadFilename is
// not found. An empty file gives empty bytes, not nothing.
std::optional<Value::Bytes> OVDownloader::dataHasDownloaded(const std::string& url, const std::string& dir) {
    std::string path = (dir.empty() ? defaultDownloadDir() : dir) + "/" + cacheNameForUrl(url);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return Value::Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void OVDownloader::clearCachesWithURL(const std::string& url, std::function<void()> complete) {
    std::string path = cachedFilePath(url);
    // The path is worked out before queueing and captured by value. The worker blocks until the
    // main thread has run `complete`, so main-thread code must not wait for this work to end.
    WorkerQueue::global().async([path, complete = std::move(complete)] {
        std::error_code ignored;
        fs::remove(path, ignored);
        if (complete)
            RunLoop::main().performAndWait(complete);
    });
}

void OVDownloader::clearCaches(std::function<void()> complete, const std::string& dir) {
    std::string folder = dir.empty() ? defaultDownloadDir() : dir;
    WorkerQueue::global().async([folder, complete = std::move(complete)] {
        std::error_code error;
        // The error-code forms don't throw: a missing folder just ends the loop and `complete`
        // still runs. An entry that can't be removed is passed over and the rest are still tried.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
        if (complete)
            RunLoop::main().performAndWait(complete);
    });
}

std::string OVDownloader::cacheName() const {
    return m_downloadFilename.empty() ? cacheNameForUrl(m_url) : m_downloadFilename;
}

std::string OVDownloader::filePath() const {
    return m_downloadDir + "/" + cacheName();
}

// A missing address is reported from within this call, with a finish message and no start message
// before it. The local reference keeps the downloader alive if the delegate drops its own while
// handling a message.
void OVDownloader::start() {
    auto self = shared_from_this();
    if (m_url.empty()) {
        Log::error("-------Downloader Url is nil-------");
        if (auto delegate = m_delegate.lock())
            delegate->onDownloaderFinish(*this, Error(Error::URLDomain, Error::BadURL));
        return;
    }
    if (m_loading)
        return;
    m_connectionDelegate = std::make_shared<ConnectionDelegate>(self);
    m_statusCode = 0;
    m_conn = URLConnection::connectionWithRequest(URLRequest(m_url, TimeoutInterval), m_connectionDelegate);
    // Set before the delegate is told, so a start() from its message does nothing.
    m_loading = true;
    if (auto delegate = m_delegate.lock())
        delegate->onDownloaderStart(*this);
}

// Works when idle too.
void OVDownloader::stop() {
    if (m_conn)
        m_conn->cancel();
    reset();
}

// Leaves the status and expected length alone; start clears the status, and the next reply sets
// both.
void OVDownloader::reset() {
    m_conn.reset();
    m_connectionDelegate.reset();
    m_recvData.reset();
    m_loading = false;
}

void OVDownloader::received(const URLResponse& response) {
    m_loading = true;
    // A further response on the same connection starts the body afresh, discarding the bytes
    // gathered so far.
    m_recvData = Value::Bytes{};
    m_expectedLength = response.expectedContentLength;
    m_statusCode = response.statusCode;
}

void OVDownloader::receivedData(const Value::Bytes& chunk) {
    auto self = shared_from_this();
    if (!m_recvData)
        m_recvData = Value::Bytes{};
    m_recvData->insert(m_recvData->end(), chunk.begin(), chunk.end());
    // 50 bytes of an expected 200 give 0.25. With an unknown length, zero or below, the progress
    // stays 0 until the end.
    float progress = m_expectedLength > 0
                         ? static_cast<float>(m_recvData->size()) / static_cast<float>(m_expectedLength)
                         : 0.0f;
    if (auto delegate = m_delegate.lock())
        delegate->onDownloaderProgressUpdate(*this, progress);
}

// Both failure paths here go through failed and return, so the delegate hears of one ending only.
void OVDownloader::finished() {
    auto self = shared_from_this();
    // An error page is not the file that was asked for.
    if (m_statusCode >= 400) {
        Error error(Error::URLDomain, Error::BadServerResponse,
                    "the server answered with status " + std::to_string(m_statusCode));
        error.userInfo.set("statusCode", Value(m_statusCode));
        failed(error);
        return;
    }
    std::error_code ignored;
    // Needed although the constructor made the default folder: it may have been removed since, and
    // setDownloadDir creates nothing.
    fs::create_directories(m_downloadDir, ignored);
    // Static, so the reference below can bind to it without a copy. A reply without a body is
    // stored as an empty file.
    static const Value::Bytes nothing;
    const auto& body = m_recvData ? *m_recvData : nothing;
    auto writeError = AtomicFile::write(
        filePath(), std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (writeError) {
        Error error(Error::URLDomain, Error::CannotWriteToFile, "the download could not be kept");
        error.userInfo.set("NSUnderlyingError", Value(writeError->localizedDescription()));
        failed(error);
        return;
    }
    // Told before reset, so data() still holds the body during the message.
    if (auto delegate = m_delegate.lock())
        delegate->onDownloaderFinish(*this, std::nullopt);
    reset();
}

void OVDownloader::failed(const Error& error) {
    // The delegate may drop the last outside reference in its message, so this one keeps the
    // downloader alive until the method returns.
    auto self = shared_from_this();
    // Cleared before the delegate hears of it, so it may start again from its message.
    reset();
    if (auto delegate = m_delegate.lock())
        delegate->onDownloaderFinish(*this, error);
}
