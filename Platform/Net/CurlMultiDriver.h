#pragma once

#include "Platform/Core/FdSource.h"
#include "Platform/Core/Timer.h"

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>

// CurlMultiDriver runs every asynchronous transfer of the process on one curl multi
// handle, driven by the main run loop: curl's sockets are watched with FdSources and
// its timer is a timerfd watched the same way, so transfers move on real time even
// while a test drives the loop with a manual clock. No thread is made per transfer and
// nothing blocks the main thread. Main thread only.
//
// A transfer's completion handler runs on the main thread, outside curl's callbacks,
// after the handle has left the multi handle. A removed transfer's handler never runs.
//
// RunLoop::reset() forgets every source and timer; the driver notices on its next use
// and starts over, dropping the transfers of before the reset without calling them.
class CurlMultiDriver {
  public:
    using Completion = std::function<void(CURLcode)>;

    static CurlMultiDriver& shared();

    // Starts the transfer. Returns false when curl refuses it; the handler is then dropped.
    bool add(CURL* easy, Completion completion);
    // Stops a running transfer; its handler is dropped without being run.
    void remove(CURL* easy);
    bool isRunning(CURL* easy) const { return m_transfers.count(easy) > 0; }

    CurlMultiDriver(const CurlMultiDriver&) = delete;
    CurlMultiDriver& operator=(const CurlMultiDriver&) = delete;

  private:
    CurlMultiDriver() = default;
    void ensureLive();
    void tearDown();
    void socketReady(int fd, unsigned events);
    void timerReady();
    void collectFinished();

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long timeoutMs, void* self);

    CURLM* m_multi = nullptr;
    int m_timerFd = -1;
    std::unique_ptr<FdSource> m_timerSource;
    std::map<curl_socket_t, std::unique_ptr<FdSource>> m_sockets;
    std::map<CURL*, Completion> m_transfers;
    // Never fires; it only shows whether the run loop has been reset since it was made.
    std::unique_ptr<Timer> m_resetWitness;
};
