#pragma once

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

// HTTPCookieStorage is the one cookie store every transfer reads and writes, on the
// main run loop and in synchronous requests on other threads alike. It lives on a curl
// share handle, so a cookie set by one reply goes out with the next request to that
// site. Safe from any thread. The store lives as long as the process.
class HTTPCookieStorage {
  public:
    static HTTPCookieStorage& shared();

    void deleteAllCookies();
    // Every stored cookie as one line of the Netscape cookie-file format (domain, flag,
    // path, secure, expiry, name, value, separated by tabs).
    std::vector<std::string> cookieLines() const;

    // Makes a transfer use this store. Called while the transfer is set up.
    void attach(CURL* easy);

    HTTPCookieStorage(const HTTPCookieStorage&) = delete;
    HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

  private:
    HTTPCookieStorage();
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);

    CURLSH* m_share = nullptr;
    // A handle of our own, used only to list and clear the shared cookies.
    CURL* m_control = nullptr;
    mutable std::mutex m_controlMutex;
    std::mutex m_dataMutex[CURL_LOCK_DATA_LAST];
};
