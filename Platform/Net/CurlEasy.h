#pragma once

#include "Platform/Net/CurlMultiDriver.h"

#include <curl/curl.h>

#include <chrono>

// CurlEasy owns one curl easy handle. While it runs on the shared multi driver it also
// holds the transfer's registration, so destroying it (or stop()) takes the handle off
// the multi handle first and only then frees it: a running handle can never outlive
// its owner, and no completion handler runs for a transfer whose owner is gone.
// Main thread only while it runs on the driver; a handle that is only ever performed
// synchronously may live on any thread.
class CurlEasy {
  public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // Null when curl could not make a handle. Converts so that it passes straight to
    // curl's setters.
    CURL* get() const { return m_handle; }
    operator CURL*() const { return m_handle; }
    // Stops the transfer and lets go of the handle now (reset, it may serve a later
    // CurlEasy).
    void reset();

    // Runs the handle on the shared driver; false when curl refuses it (the handler is
    // then dropped). The handler runs once, on the main thread, after the transfer left
    // the multi handle.
    bool start(CurlMultiDriver::Completion completion);
    // Stops a running transfer without running its handler.
    void stop() { m_registration.reset(); }
    bool isRunning() const { return m_registration.isActive(); }
    // While it runs on the driver: runs the transfer once more at `at` (see
    // CurlMultiDriver::Registration::checkAt). Performed synchronously, curl itself
    // looks again at least once a second.
    void checkAt(std::chrono::steady_clock::time_point at) { m_registration.checkAt(at); }

  private:
    CURL* m_handle = nullptr;
    // Declared after the handle so that it is destroyed first.
    CurlMultiDriver::Registration m_registration;
};
