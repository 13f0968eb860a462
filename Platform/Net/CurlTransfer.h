#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Net/CurlEasy.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/Net/URLResponse.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// CurlTransfer owns one curl easy handle set up for one URLRequest and turns what
// curl reports into reply heads, body chunks and upload progress, handed to its sink
// from inside curl's own callbacks. It never drives the handle itself: URLConnection
// starts it on the run-loop driver through easy(), a synchronous request performs it on
// the calling thread. Destroying the transfer stops it. The sink must not call back
// into curl.
//
// Every complete reply head except an interim (1xx) one is reported, so a followed
// redirect reports its own head before the final one; receivers start the body afresh
// at each head. Certificate chain and host name are always verified.
class CurlTransfer {
  public:
    struct Sink {
        std::function<void(URLResponse)> response;
        std::function<void(const uint8_t* bytes, size_t length)> data;
        // Bytes of the body sent so far and the body's whole length; only for requests
        // with a body.
        std::function<void(int64_t sent, int64_t total)> upload;
    };

    CurlTransfer(const URLRequest& request, Sink sink);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return m_easy.get(); }
    CurlEasy& easy() { return m_easy; }
    // Set when the request cannot be sent at all (no handle, an unusable header).
    const std::optional<Error>& setupError() const { return m_setupError; }
    // The error for a failed transfer, with curl's own detail.
    Error errorFor(CURLcode code) const;

  private:
    static size_t onHeader(char* buffer, size_t size, size_t count, void* self);
    static size_t onBody(char* buffer, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    // Whether bytes moved within the time-out; `moved` counts the body bytes received
    // and sent so far.
    bool stillMoving(int64_t moved);
    void headerLine(std::string_view line);
    void headEnded();
    void configure(const URLRequest& request);

    CurlEasy m_easy;
    curl_slist* m_headers = nullptr;
    Value::Bytes m_body;
    std::string m_url;
    Sink m_sink;
    std::optional<Error> m_setupError;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    bool m_inHead = false;
    URLResponse m_head;
    int64_t m_uploaded = 0;
    bool m_reportsUpload = false;
    // The time-out: how long the transfer may go without a byte received or sent.
    // curl's own low-speed check cannot stand in for it: it measures an average over
    // several seconds, in which the request's body still counts long after it went.
    std::optional<std::chrono::steady_clock::duration> m_idleLimit;
    std::chrono::steady_clock::time_point m_lastMoved;
    // Body bytes received and sent, and head bytes received, as of the last look.
    int64_t m_moved = 0;
    int64_t m_headBytes = 0;
    bool m_idledOut = false;
    // The body of the current reply so far, and the most a reply may bring.
    int64_t m_bodyBytes = 0;
    int64_t m_maxBodyBytes = 0;
    bool m_bodyTooLarge = false;
    // A head that announces two different body lengths, so no length can be trusted.
    bool m_conflictingLengths = false;
};

// The one place where curl's result codes become the URL-loading errors the rest of
// the system sees (a time-out is Error::URLDomain / Error::TimedOut).
Error urlErrorFromCurl(CURLcode code, std::string_view detail, std::string_view url);
