#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Net/URLConnection.h"
#include "Util/OVDownloaderDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// OVDownloader fetches the body of one URL, keeps it in memory while it arrives, and
// writes it whole (atomically) to a file in a disk cache named after the URL: the
// 32-digit lower-case MD5 of the URL's text, in "<home>/Library/Caches/Downloads"
// unless another folder is set. There is no index, expiry or size limit.
//
// A reply with an error status (400 and up) is a failure and leaves no file; so is a
// cache file that cannot be written. After any end, or stop(), the same downloader
// can be started again; start() while loading does nothing.
//
// Lifetime: the user holds its downloader while it runs; dropping the last reference
// cancels the connection, and no message arrives afterwards. Main thread only; the
// clearing operations work on a background queue.
class OVDownloader : public std::enable_shared_from_this<OVDownloader> {
  public:
    static constexpr double TimeoutInterval = 120.0;

    // `init`: creates the default cache folder when missing and uses it.
    static std::shared_ptr<OVDownloader> create();
    // `initWithUrl:`.
    static std::shared_ptr<OVDownloader> create(std::string url);
    ~OVDownloader();
    OVDownloader(const OVDownloader&) = delete;
    OVDownloader& operator=(const OVDownloader&) = delete;

    std::shared_ptr<OVDownloaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OVDownloaderDelegate> delegate) { m_delegate = std::move(delegate); }
    // Empty means no address.
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    // A tag for the caller; never read here.
    int32_t mark() const { return m_mark; }
    void setMark(int32_t mark) { m_mark = mark; }
    const std::string& downloadDir() const { return m_downloadDir; }
    void setDownloadDir(std::string dir) { m_downloadDir = std::move(dir); }
    // A file name to use instead of the URL's cache name; empty by default.
    const std::string& downloadFilename() const { return m_downloadFilename; }
    void setDownloadFilename(std::string name) { m_downloadFilename = std::move(name); }
    bool loading() const { return m_loading; }
    const std::shared_ptr<URLConnection>& conn() const { return m_conn; }

    void start();
    // Cancels the connection, drops it and the received data, and ends the loading state.
    void stop();
    // The body received so far; nothing before the reply and after the end.
    const std::optional<Value::Bytes>& data() const { return m_recvData; }
    // This downloader's cache file.
    std::string filePath() const;

    // The cache name of a URL: the MD5 of its text, 32 lower-case hexadecimal digits.
    static std::string cacheNameForUrl(const std::string& url);
    // The default folder followed by "/" and the cache name.
    static std::string cachedFilePath(const std::string& url);
    // The cached body of the URL in `dir` (empty: the default folder), or nothing.
    static std::optional<Value::Bytes> dataHasDownloaded(const std::string& url, const std::string& dir = {});
    // On a background queue removes the URL's file from the default folder (errors
    // ignored), then runs `complete` on the main thread and waits for it.
    static void clearCachesWithURL(const std::string& url, std::function<void()> complete);
    // On a background queue removes everything below `dir` (empty: the default
    // folder), keeping the folder, then runs `complete` on the main thread and waits.
    static void clearCaches(std::function<void()> complete, const std::string& dir = {});
    // The cache name with a "_thumb" before any extension; cache names have none, so
    // it is the cache name itself.
    static std::string thumbnailCacheNameForUrl(const std::string& url);
    // "<home>/Library/Caches/Downloads".
    static std::string defaultDownloadDir();

    OVDownloader();

  private:
    class ConnectionDelegate;
    friend class ConnectionDelegate;

    std::string cacheName() const;
    void received(const URLResponse& response);
    void receivedData(const Value::Bytes& chunk);
    void finished();
    void failed(const Error& error);
    void reset();

    std::weak_ptr<OVDownloaderDelegate> m_delegate;
    std::string m_url;
    int32_t m_mark = 0;
    std::string m_downloadDir;
    std::string m_downloadFilename;
    bool m_loading = false;
    std::optional<Value::Bytes> m_recvData;
    std::shared_ptr<URLConnection> m_conn;
    std::shared_ptr<ConnectionDelegate> m_connectionDelegate;
    int64_t m_expectedLength = -1;
    int m_statusCode = 0;
};
