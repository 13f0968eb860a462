/*
 * Serves well-formed, slow, broken and never-ending HTTP replies on loopback and keeps a record of
 * the requests. Over plain HTTP a request first meets the relay, which asks rawReply() whether to
 * answer with fixed bytes; otherwise it goes on to the httplib server, where route()'s wrapper
 * records it and then calls the handler. Over TLS there is no relay. Handlers run on server
 * threads, so the replies, records and counters they share with the test are guarded by m_mutex,
 * and one condition variable announces both stopping and releases.
 */
#include "tests/Support/FaultyHttpServer.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Net/OpenSSLHandle.h"

#include <httplib.h>

#include <openssl/pem.h>

#include <stdexcept>

namespace {
// Carries a multipart Content-Type from the pre-routing handler to record(), which gives it its
// own name again.
constexpr const char* HiddenContentType = "X-Recorded-Content-Type";

std::string headerFlood() {
    std::string reply = "HTTP/1.1 200 OK\r\n";
    char line[96];
    for (int i = 0; i < 20000; ++i) {
        // One line is 15 bytes of name and separator, 48 of value and 2 of line end, so 65 in all;
        // 20000 of them make 1,300,000 bytes.
        snprintf(line, sizeof line, "X-Flood-%05d: %s\r\n", i, std::string(48, 'f').c_str());
        reply += line;
    }
    return reply + "Content-Length: 11\r\nConnection: close\r\n\r\nhello world";
}

// Replies that break the rules on purpose, by path.
std::optional<std::string> malformedReply(std::string_view path) {
    // The body has 11 bytes, so a client that goes by the second length sees just "hello".
    if (path == "/two-lengths")
        return "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nContent-Length: 5\r\nConnection: close\r\n\r\n"
               "hello world";
    // Decoded as chunks, the body is 5 + 6 = 11 bytes. A client that goes by the length of 3 would
    // take "5\r\n" for the body.
    if (path == "/length-and-chunked")
        return "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n"
               "Connection: close\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n";
    // The quoted extension holds a semicolon of its own, which must not be taken for a separator.
    // Of the two trailer fields, only X-Checksum is announced in the head.
    if (path == "/chunk-extensions")
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Checksum\r\n"
               "Connection: close\r\n\r\n5;name=value\r\nhello\r\n6;quoted=\"a;b\";flag\r\n world\r\n"
               "0;last\r\nX-Checksum: 1234\r\nX-Note: after the body\r\n\r\n";
    // Interim replies have no body and end at their blank line, so the client has to read three
    // heads before the body.
    if (path == "/interim-first")
        return "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </style.css>; "
               "rel=preload\r\n\r\n"
               "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello world";
    if (path == "/header-flood")
        return headerFlood();
    return std::nullopt;
}
} // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    // Field names are compared without regard to case, and the first match wins. The sizes are
    // compared first because a string_view need not end in a null, and so that a mere prefix
    // doesn't match.
    for (const auto& [field, value] : headers)
        if (field.size() == name.size() && strncasecmp(field.data(), name.data(), name.size()) == 0)
            return value;
    return std::nullopt;
}

FaultyHttpServer::FaultyHttpServer() : m_server(std::make_unique<httplib::Server>()) {
    start();
}

FaultyHttpServer::FaultyHttpServer(const TestCertificate& certificate) : m_tls(true) {
    // The BIO reads the PEM text in place without copying it, so `certificate` has to outlive it;
    // both PEM texts are fully read within this constructor.
    OpenSSL::Bio certBio(BIO_new_mem_buf(certificate.certificatePem.data(),
                                         static_cast<int>(certificate.certificatePem.size())));
    OpenSSL::Bio keyBio(
        BIO_new_mem_buf(certificate.privateKeyPem.data(), static_cast<int>(certificate.privateKeyPem.size())));
    OpenSSL::Certificate cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    OpenSSL::Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key)
        throw std::runtime_error("FaultyHttpServer: unreadable certificate or key");
    // The server's context takes references of its own.
    m_server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    start();
}

void FaultyHttpServer::start() {
    // Paths are regular expressions matched against the whole path: "/idle(/.*)?" takes /idle and
    // /idle/a but not /idler.
    route("/ok", &FaultyHttpServer::handleOk);
    route("/no-length", &FaultyHttpServer::handleNoLength);
    route("/error500", &FaultyHttpServer::handleError500);
    route("/redirect", &FaultyHttpServer::handleRedirect);
    route("/redirect-to", &FaultyHttpServer::handleRedirectTo);
    route("/idle(/.*)?", &FaultyHttpServer::handleIdle);
    route("/close-mid-body", &FaultyHttpServer::handleCloseMidBody);
    route("/drip(/.*)?", &FaultyHttpServer::handleDrip);
    route("/endless", &FaultyHttpServer::handleEndless);
    route("/set-cookie", &FaultyHttpServer::handleSetCookie);
    route("/held", &FaultyHttpServer::handleHeld);
    route("/redirect-loop", &FaultyHttpServer::handleRedirectLoop);
    // httplib tries routes in the order they were added, so the catch-all comes last. Its null
    // handler makes the wrapper answer 404, after recording the request like the others.
    route(".*", nullptr);
    // The server's own multipart reader refuses bodies a real server may take (a closing
    // line without a line break) and keeps no raw body. Renamed, the body is read as
    // plain bytes and the handler sees it whole; record() puts the name back.
    m_server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // httplib passes the request as const, but the rename has to happen here, before the body
        // is read.
        auto& headers = const_cast<httplib::Headers&>(request.headers);
        auto type = headers.find("Content-Type");
        if (type != headers.end() && type->second.starts_with("multipart/")) {
            // The value is copied before the erase, which destroys the string that `type` points
            // to.
            headers.emplace(HiddenContentType, type->second);
            headers.erase(type);
        }
        // Unhandled lets the request go on to its route.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // One request per connection: a connection kept open would hold the server's
    // threads until its keep-alive time ran out when the server stops.
    m_server->set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known at once, and a failure can throw while
    // there is no thread to join.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("FaultyHttpServer: cannot bind 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing to a server that has not begun to listen, so wait for that.
    while (!m_server->is_running())
        std::this_thread::yield();
    // Made last, because it forwards to m_port. TLS goes without one, since the relay would see
    // only encrypted bytes.
    if (!m_tls)
        m_relay = std::make_unique<RecordingRelay>(
            m_port, [this](const std::string& head) { return rawReply(head); });
}

FaultyHttpServer::~FaultyHttpServer() {
    {
        // The flag is set under the lock so that a handler can't check it, find it false and then
        // miss the notification. This must come before the join: a handler waiting in /idle or
        // /held would otherwise keep its thread from ending.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Released by hand because the member is declared before m_mutex and m_requests, so it would
    // otherwise be destroyed after them, while its callback uses both.
    m_relay.reset();
}

std::string FaultyHttpServer::baseURL() const {
    // port() gives the relay's port when there is one, so clients using this address pass through
    // it.
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

void FaultyHttpServer::route(const std::string& path,
                             void (FaultyHttpServer::*handler)(const httplib::Request&, httplib::Response&)) {
    auto wrapped = [this, handler](const httplib::Request& request, httplib::Response& response) {
        // Recorded before the handler runs, so a test can see a request to /idle or /held while it
        // is still unanswered.
        record(request);
        if (handler)
            (this->*handler)(request, response);
        else
            response.status = 404;
    };
    m_server->Get(path, wrapped);
    m_server->Post(path, wrapped);
    m_server->Put(path, wrapped);
    m_server->Delete(path, wrapped);
}

void FaultyHttpServer::record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.target, {}, request.body, {}};
    for (const auto& [name, value] : request.headers)
        recorded.headers.emplace_back(name == HiddenContentType ? "Content-Type" : name, value);
    // The server has read the whole request, so the relay has seen all of it.
    if (auto raw = m_relay ? m_relay->sentThrough(request.remote_port) : std::nullopt) {
        // remote_port is the far end of the server's connection, which here is the relay's side,
        // and so picks out the bytes of this one request.
        recorded.raw = *raw;
        // The body starts after the first blank line, 4 bytes past where it is found. Without raw
        // bytes or a blank line, the body httplib read stays.
        auto headEnd = raw->find("\r\n\r\n");
        if (headEnd != std::string::npos)
            recorded.body = raw->substr(headEnd + 4);
    }
    keep(std::move(recorded));
}

void FaultyHttpServer::keep(RecordedRequest recorded) {
    {
        // The request is stored before the loop is woken; the other way round, the loop could
        // check its condition too early and go back to sleep. The lock is released before the
        // post.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(recorded));
    }
    // An empty task is enough: the loop looks at its condition again after running it.
    RunLoop::main().post([] {});
}

std::optional<std::string> FaultyHttpServer::rawReply(const std::string& head) {
    // Only a request answered here is kept here. The others return nothing and are recorded by
    // record() once the server has them, so none is counted twice.
    RecordedRequest recorded;
    recorded.raw = head;
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine(head.data(), lineEnd);
    size_t space = requestLine.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    // For "GET /two-lengths?a=1 HTTP/1.1" the method is "GET", the target "/two-lengths?a=1", and
    // the path looked up below "/two-lengths".
    recorded.method = std::string(requestLine.substr(0, space));
    auto rest = requestLine.substr(space + 1);
    recorded.target = std::string(rest.substr(0, rest.find(' ')));
    auto reply = malformedReply(std::string_view(recorded.target).substr(0, recorded.target.find('?')));
    if (!reply)
        return std::nullopt;
    // Starts after the request line and stops at the blank line, where the next line end is found
    // right at `start`. A line without a colon is skipped.
    for (size_t start = lineEnd + 2; start < head.size();) {
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos || end == start)
            break;
        std::string_view line(head.data() + start, end - start);
        if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            auto value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            recorded.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        start = end + 2;
    }
    keep(std::move(recorded));
    return reply;
}

bool FaultyHttpServer::pause(std::chrono::milliseconds interval) {
    std::unique_lock lock(m_mutex);
    // wait_for returns whether the server has stopped, hence the negation. A notification from
    // releaseHeld() doesn't cut the pause short, because the condition is still false.
    return !m_stopping.wait_for(lock, interval, [this] { return m_stopped; });
}

void FaultyHttpServer::setReply(std::string body, std::string contentType) {
    std::lock_guard lock(m_mutex);
    m_reply = std::move(body);
    m_replyType = std::move(contentType);
}

void FaultyHttpServer::setDripInterval(std::chrono::milliseconds interval) {
    // handleDrip() reads the interval again before each byte, so a change also affects a reply
    // already under way.
    std::lock_guard lock(m_mutex);
    m_dripInterval = interval;
}

std::string FaultyHttpServer::errorPage() {
    return "<html><head><title>500 Internal Server Error</title></head>"
           "<body><h1>Internal Server Error</h1></body></html>";
}

std::vector<RecordedRequest> FaultyHttpServer::requests() const {
    // Returns a copy, so the test can go through it while server threads add more.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t FaultyHttpServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

RecordedRequest FaultyHttpServer::lastRequest() const {
    std::lock_guard lock(m_mutex);
    return m_requests.empty() ? RecordedRequest{} : m_requests.back();
}

void FaultyHttpServer::handleOk(const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(m_mutex);
    response.set_content(m_reply, m_replyType);
}

void FaultyHttpServer::handleNoLength(const httplib::Request&, httplib::Response& response) {
    std::string body, type;
    {
        // Copied because httplib calls the provider after this handler has returned; a later
        // setReply() doesn't change a reply already begun.
        std::lock_guard lock(m_mutex);
        body = m_reply;
        type = m_replyType;
    }
    response.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
        // Two chunks, so the client sees the body arrive in pieces.
        size_t half = body.size() / 2;
        // `offset` counts the body bytes sent so far. For "{}" half is 1: the first call sends
        // "{", the second starts at 1, sends "}" and ends the body. A one-byte reply has a half of
        // 0 and goes out in a single chunk.
        if (offset == 0 && half > 0)
            sink.write(body.data(), half);
        else {
            sink.write(body.data() + offset, body.size() - offset);
            sink.done();
        }
        return true;
    });
}

void FaultyHttpServer::handleError500(const httplib::Request&, httplib::Response& response) {
    response.status = 500;
    response.set_content(errorPage(), "text/html");
}

void FaultyHttpServer::handleRedirect(const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/ok");
    response.set_content("moved", "text/plain");
}

void FaultyHttpServer::handleRedirectTo(const httplib::Request& request, httplib::Response& response) {
    // "/redirect-to?to=/ok&status=307" answers 307 to /ok. A status that isn't a number makes
    // std::stoi throw.
    int status = request.has_param("status") ? std::stoi(request.get_param_value("status")) : 302;
    response.set_redirect(request.get_param_value("to"), status);
    response.set_content("moved", "text/plain");
}

void FaultyHttpServer::handleIdle(const httplib::Request&, httplib::Response&) {
    std::unique_lock lock(m_mutex);
    // Waiting gives up m_mutex, so other requests are served meanwhile, though this one occupies a
    // server thread until the destructor runs.
    m_stopping.wait(lock, [this] { return m_stopped; });
}

void FaultyHttpServer::handleCloseMidBody(const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        // Refusing to go on makes the server drop the connection mid-body.
        return false;
    });
}

void FaultyHttpServer::handleDrip(const httplib::Request&, httplib::Response& response) {
    std::string body, type;
    {
        std::lock_guard lock(m_mutex);
        body = m_reply;
        type = m_replyType;
    }
    // The full length is announced, then httplib calls the provider until that many bytes are
    // sent, one per call. With "{}" and the 20 ms default, the body takes about 40 ms.
    response.set_content_provider(body.size(), type,
                                  [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                      // Read in a scope of its own because pause() locks m_mutex
                                      // too, and locking it twice on one thread would deadlock.
                                      std::chrono::milliseconds interval;
                                      {
                                          std::lock_guard lock(m_mutex);
                                          interval = m_dripInterval;
                                      }
                                      if (!pause(interval))
                                          return false;
                                      return sink.write(body.data() + offset, 1);
                                  });
}

void FaultyHttpServer::handleEndless(const httplib::Request&, httplib::Response& response) {
    // sink.done() is never called, so the body ends only when the client goes away or pause()
    // reports that the server is stopping.
    response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        if (!pause(std::chrono::milliseconds(5)))
            return false;
        return sink.write("endless ", 8);
    });
}

void FaultyHttpServer::handleSetCookie(const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "session=abc; Path=/");
    response.set_content("cookie set", "text/plain");
}

void FaultyHttpServer::releaseHeld(int count) {
    {
        std::lock_guard lock(m_mutex);
        // Releases add up and are used one by one. With one request waiting, releaseHeld(2) lets
        // it go and leaves one for the next request, which then doesn't wait.
        m_releases += count;
    }
    // All waiters are notified because /idle and pause() wait on the same condition variable; a
    // single wake-up could go to one of them and be lost.
    m_stopping.notify_all();
}

int FaultyHttpServer::heldCount() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

void FaultyHttpServer::handleHeld(const httplib::Request& request, httplib::Response& response) {
    {
        std::unique_lock lock(m_mutex);
        ++m_held;
        // Posted with the lock still held, so a test woken by it that calls heldCount() blocks
        // until the wait below gives up the mutex, and then sees this request counted.
        RunLoop::main().post([] {});
        m_stopping.wait(lock, [this] { return m_stopped || m_releases > 0; });
        --m_held;
        // Stopping comes first: the request returns without using up a release.
        if (m_stopped)
            return;
        --m_releases;
    }
    // Outside the scope above, because handleOk() locks m_mutex itself.
    handleOk(request, response);
}

void FaultyHttpServer::handleRedirectLoop(const httplib::Request&, httplib::Response& response) {
    // Each round is a new request and is recorded, so requestCount() shows how many redirects the
    // client followed before giving up.
    response.set_redirect("/redirect-loop");
    response.set_content("again", "text/plain");
}
