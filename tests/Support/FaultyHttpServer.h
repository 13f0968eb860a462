#pragma once

#include "tests/Support/RecordingRelay.h"
#include "tests/Support/TestCertificateAuthority.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// One request as the server received it: the request line's parts, the header fields
// and the body byte for byte. Over plain HTTP `raw` holds every byte the client sent on
// the request's connection, head and body, and `body` is taken from it, so even a
// multipart body is exactly what came over the wire.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string raw;

    std::optional<std::string> header(std::string_view name) const;
};

// FaultyHttpServer is a loopback HTTP (or HTTPS) server for tests of the network code,
// in the manner of curl's own test server. It binds 127.0.0.1 on a free port, answers
// on its own threads, records every request, and stops when destroyed. Plain HTTP
// comes in through a RecordingRelay, which keeps the raw bytes. Each request received,
// and each one that starts to wait at /held, wakes the main run loop, so a test that
// runs the loop until the server has seen something needs no polling timer. Each path
// answers one way (GET and POST alike); /idle and /drip also answer for every path under
// them, so that a server base address can point at them:
//
//   /ok              200, the reply body (setReply) with its Content-Length
//   /no-length       200, the reply body chunked, so no length is announced
//   /error500        500 with an HTML page (errorPage())
//   /redirect        302 to /ok
//   /redirect-to     302 (or the query's "status") to the address in the query's "to"
//   /idle            answers nothing, not even a status line, until the server stops
//   /close-mid-body  announces 1000 bytes, sends 10, then closes the connection
//   /drip            the reply body one byte at a time, dripInterval apart
//   /endless         a chunked body that never ends
//   /set-cookie      200 with a cookie "session=abc"
//   /held            waits until the test releases it (releaseHeld), then as /ok
//   /redirect-loop   302 to itself, for ever
//
// Over plain HTTP only, these replies are written byte for byte by the relay, since
// they break rules a server library keeps (each says "hello world" one way or another):
//
//   /two-lengths         two Content-Length fields that disagree (11 and 5)
//   /length-and-chunked  a Content-Length of 3 beside a chunked body
//   /chunk-extensions    chunks with extensions, then trailer fields
//   /interim-first       "100 Continue" and "103 Early Hints" before the 200
//   /header-flood        a 200 whose head holds 20000 fields, about 1.3 MB
//
//   anything else    404
class FaultyHttpServer {
  public:
    FaultyHttpServer();
    // HTTPS with this server certificate.
    explicit FaultyHttpServer(const TestCertificate& certificate);
    ~FaultyHttpServer();
    FaultyHttpServer(const FaultyHttpServer&) = delete;
    FaultyHttpServer& operator=(const FaultyHttpServer&) = delete;

    int port() const { return m_relay ? m_relay->port() : m_port; }
    // "http://127.0.0.1:<port>" (or https).
    std::string baseURL() const;
    std::string url(std::string_view path) const { return baseURL() + std::string(path); }

    void setReply(std::string body, std::string contentType = "application/json");
    void setDripInterval(std::chrono::milliseconds interval);
    // Lets `count` requests to /held go on, the waiting ones first, later ones at once.
    void releaseHeld(int count = 1);
    // Requests to /held waiting now.
    int heldCount() const;
    static std::string errorPage();

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    // The most recent request; empty when none has come.
    RecordedRequest lastRequest() const;

  private:
    void start();
    void route(const std::string& path,
               void (FaultyHttpServer::*handler)(const httplib::Request&, httplib::Response&));
    void record(const httplib::Request& request);
    // The raw reply for a request head, or nothing when the server itself answers.
    std::optional<std::string> rawReply(const std::string& head);
    // Keeps the request and wakes the main run loop.
    void keep(RecordedRequest recorded);
    // Waits up to `interval`; false once the server is stopping.
    bool pause(std::chrono::milliseconds interval);

    void handleOk(const httplib::Request&, httplib::Response&);
    void handleNoLength(const httplib::Request&, httplib::Response&);
    void handleError500(const httplib::Request&, httplib::Response&);
    void handleRedirect(const httplib::Request&, httplib::Response&);
    void handleRedirectTo(const httplib::Request&, httplib::Response&);
    void handleIdle(const httplib::Request&, httplib::Response&);
    void handleCloseMidBody(const httplib::Request&, httplib::Response&);
    void handleDrip(const httplib::Request&, httplib::Response&);
    void handleEndless(const httplib::Request&, httplib::Response&);
    void handleSetCookie(const httplib::Request&, httplib::Response&);
    void handleHeld(const httplib::Request&, httplib::Response&);
    void handleRedirectLoop(const httplib::Request&, httplib::Response&);

    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<RecordingRelay> m_relay;
    bool m_tls = false;
    int m_port = -1;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::vector<RecordedRequest> m_requests;
    std::string m_reply = "{}";
    std::string m_replyType = "application/json";
    std::chrono::milliseconds m_dripInterval{20};
    int m_releases = 0;
    int m_held = 0;
};
