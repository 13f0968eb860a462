#pragma once

#include "Platform/Core/Error.h"

#include <optional>

class OVDownloader;

// Receives the messages of one downloader, on the main thread; each does nothing
// unless overridden.
class OVDownloaderDelegate {
  public:
    virtual ~OVDownloaderDelegate() = default;

    // Right after a connection has been started.
    virtual void onDownloaderStart(OVDownloader&) {}
    // After the body was written to the cache file (no error), or after the load failed:
    // no address, a transport error, an error status, or a cache file that could not
    // be written.
    virtual void onDownloaderFinish(OVDownloader&, const std::optional<Error>& /*error*/) {}
    // After each piece of the body: received / announced length, 0 while no length
    // was announced.
    virtual void onDownloaderProgressUpdate(OVDownloader&, float /*progress*/) {}
};
