/*
 * Runs two loopback listeners, a plain HTTP one and a TLS one, on background threads that the
 * constructor starts and stop() ends. The API, photo, report, push and payment routes hand each
 * request to serve(), which parses it, records it, and then either calls the route's own callback
 * or plays the fault set for that path. Handlers run at the same time on server threads, so
 * m_mutex guards the fault map, the release generation and the stopping flag. Handlers parked in
 * hold() wait on m_released, which is why shutdown has to wake them before it joins any thread.
 */
#include "StandInServer/StandInServer.h"

#include "Platform/Core/InstalledData.h"
#include "StandInServer/StandInCertificateAuthority.h"
#include "StandInServer/StandInConnectionGuard.h"
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInHttpServer.h"
#include "StandInServer/StandInImages.h"
#include "StandInServer/StandInRecorder.h"
#include "StandInServer/StandInRequestParsing.h"

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";
// A held request is let go after this long even if nobody releases it.
constexpr auto kHoldLimit = std::chrono::minutes(5);
// The constructor puts the process id and a random suffix after this prefix, and
// removeStaleTemporaryFolders reads the id back, so the two must keep to the same layout.
constexpr const char* kTemporaryPrefix = "korvane-standin-";

bool isLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// Removes the temporary folders of stand-in servers of this user that ended without
// stopping (a crash or a kill): their names carry the process id.
void removeStaleTemporaryFolders(const std::filesystem::path& parent) {
    // With an error code, a parent folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(parent, error)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(kTemporaryPrefix))
            continue;
        char* end = nullptr;
        // For korvane-standin-4321-Ab12Cd this reads 4321 and leaves end on the dash after it; a
        // name without digits there gives 0.
        long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kTemporaryPrefix), &end, 10);
        struct stat status {};
        // A pid of zero or below must not reach kill, where it would address process groups. lstat
        // looks at the entry itself, so a symbolic link is skipped instead of followed, and
        // folders of other users are left alone.
        if (pid <= 0 || *end != '-' || lstat(entry.path().c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != getuid())
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a permission error means it is alive. Folders of other servers in this same
        // process stay for the same reason.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

} // namespace

// The replace handler turns bytes that are not valid UTF-8 into the replacement character; the
// default one would throw, and text sent by a client may end up in an answer.
void StandInServer::answerJson(httplib::Response& response, const StandInJson& json, int status) {
    response.status = status;
    response.set_content(json.dump(-1, ' ', false, StandInJson::error_handler_t::replace), kJsonType);
}

std::filesystem::path StandInOptions::defaultFixture() {
    return installedDataFolder() / "StandInServer" / "fixture.json";
}

// Matches the whole name, case included, and gives nullopt for an unknown one. A new Kind needs a
// row here to be reachable by name, and a case in serve().
std::optional<StandInFault::Kind> StandInFault::kindNamed(std::string_view name) {
    static const std::pair<const char*, Kind> names[] = {
        {"notJson", Kind::NotJson},     {"html500", Kind::Html500},
        {"jsonArray", Kind::JsonArray}, {"sessionExpired", Kind::SessionExpired},
        {"msgFalse", Kind::MsgFalse},   {"customEnvelope", Kind::CustomEnvelope},
        {"delay", Kind::Delay},         {"closeMidBody", Kind::CloseMidBody},
        {"noAnswer", Kind::NoAnswer}};
    for (auto& [text, kind] : names)
        if (name == text)
            return kind;
    return std::nullopt;
}

// MARK: - Start and stop

StandInServer::StandInServer(StandInOptions options)
    : m_host(options.host), m_requestReceived(std::move(options.requestReceived)) {
    // The stand-in answers with test accounts and a test authority: it must never be
    // reachable from another machine.
    if (!isLoopback(options.host))
        throw std::invalid_argument("the stand-in server listens on loopback only, not on " + options.host);
    // The name could also resolve to ::1; a fixed address makes the sockets and the URLs built
    // from m_host agree.
    if (options.host == "localhost")
        m_host = "127.0.0.1";

    // Built before this constructor makes a folder or binds a port, so an unusable fixture fails
    // early.
    m_application = std::make_unique<StandInApplication>(options.fixture, options.provider);
    if (options.console)
        m_application->setConsole(options.console);
    if (options.orderDelay)
        m_application->setOrderDelay(*options.orderDelay);

    m_authority = std::make_unique<StandInCertificateAuthority>();
    std::filesystem::path directory = options.workDirectory;
    // A folder given by the caller is used and left in place: m_temporaryDirectory stays empty
    // then, and stop() removes only what that names.
    if (directory.empty()) {
        std::filesystem::path parent = std::filesystem::temp_directory_path();
        removeStaleTemporaryFolders(parent);
        // mkdtemp writes the random suffix over the six X characters in place, so the string must
        // be writable and holds the real folder name afterwards.
        std::string pattern = (parent / (kTemporaryPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        directory = m_temporaryDirectory = pattern;
    }
    std::filesystem::create_directories(directory);
    m_caPath = directory / "standin-ca.pem";
    if (!m_authority->writeAuthorityCertificate(m_caPath))
        throw std::runtime_error("cannot write " + m_caPath.string());

    m_recorder = std::make_unique<StandInRecorder>();
    // The recorder exists even when recording is off, because setRecording() may turn it on while
    // the server runs.
    m_recorder->setEnabled(options.recordRequests);
    m_controlSecret = StandInCrypto::randomHex(32);
    m_guard = std::make_unique<StandInConnectionGuard>(options.requestArrivalLimit);
    StandInHttpServer::Limits limits;
    limits.workers = kWorkers;
    // The head is part of the request, so its limit cannot exceed the whole one: 2000 and 10000 ms
    // give 2000, while a request limit of 500 ms brings the head down to 500.
    limits.headDeadline = std::min(options.headArrivalLimit, options.requestArrivalLimit);
    limits.stream.arrivalLimit = options.requestArrivalLimit;
    limits.stream.minimumBodyRate = options.minimumBodyRate;
    m_api = std::make_unique<StandInHttpServer>(limits);
    configure(*m_api, m_apiSocket);
    installApiRoutes();
    installControlRoutes();
    m_payment =
        std::make_unique<httplib::SSLServer>(m_authority->serverCertificate(), m_authority->serverKey());
    if (!m_payment->is_valid())
        throw std::runtime_error("cannot set up TLS for the payment provider");
    configure(*m_payment, m_paymentSocket);
    installPaymentRoutes();

    auto bind = [&](httplib::Server& server, int port, int listeningSocket) {
        // Port 0 yields the number the system picked. For a fixed port the library only reports
        // success or failure, which is turned into the port or -1 so that one check covers both
        // cases.
        int bound =
            port == 0 ? server.bind_to_any_port(m_host) : (server.bind_to_port(m_host, port) ? port : -1);
        if (bound <= 0)
            throw std::runtime_error("cannot bind " + m_host + ":" + std::to_string(port));
        // The library listens with a backlog of five: a burst of clients past it is
        // refused or reset. The system's maximum takes its place.
        ::listen(listeningSocket, SOMAXCONN);
        return bound;
    };
    // Both ports are bound before either thread starts, so a port that is taken throws while there
    // is no thread to join.
    m_port = bind(*m_api, options.port, m_apiSocket);
    m_paymentPort = bind(*m_payment, options.paymentPort, m_paymentSocket);
    // The guard gets the numbers actually bound, which are unknown until now when port 0 was asked
    // for.
    m_guard->watch(m_port);
    m_guard->watch(m_paymentPort);
    // Needs the bound port, and comes before the threads start so that no handler runs without the
    // address being set.
    m_application->setBaseURL(baseURL());
    // The sockets are bound and listening already, so clients may connect before the
    // threads below reach their accept loops.
    m_apiThread = std::thread([this] { m_api->listen_after_bind(); });
    m_paymentThread = std::thread([this] { m_payment->listen_after_bind(); });
    // The library ignores a stop that comes before its loop has started, so the server
    // is not handed out until both loops run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_api->is_running() || !m_payment->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // A constructor that throws gets no destructor call, and destroying a thread that is
            // still joinable ends the process, so the cleanup has to happen here.
            stop();
            throw std::runtime_error("the stand-in server did not start");
        }
        std::this_thread::yield();
    }
}

StandInServer::~StandInServer() {
    stop();
}

// Can be called again, as the destructor does after an explicit stop: pointers and threads are
// checked first, and the folder path is cleared once used.
void StandInServer::stop() {
    {
        // Setting the flag under the mutex keeps a handler from missing it between testing its
        // condition in hold() and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Held handlers must wake first; otherwise the shutdown below could wait for a hold that lasts
    // up to kHoldLimit.
    m_released.notify_all();
    if (m_api)
        m_api->stop();
    if (m_payment)
        m_payment->stop();
    // The listening sockets are closed; workers still wait on kept-alive connections.
    if (m_guard)
        m_guard->abortAll();
    if (m_apiThread.joinable())
        m_apiThread.join();
    if (m_paymentThread.joinable())
        m_paymentThread.join();
    if (m_api)
        m_api->finish();
    // serve() uses the guard on server threads, so it goes only after both joins and finish().
    m_guard.reset();
    if (!m_temporaryDirectory.empty()) {
        // The destructor comes through here and must not throw, so a folder that cannot be removed
        // is left behind silently.
        std::error_code ignored;
        std::filesystem::remove_all(m_temporaryDirectory, ignored);
        m_temporaryDirectory.clear();
    }
}

std::string StandInServer::baseURL() const {
    return "http://" + m_host + ":" + std::to_string(m_port);
}

std::string StandInServer::paymentBaseURL() const {
    return "https://" + m_host + ":" + std::to_string(m_paymentPort);
}

std::string StandInServer::unifiedOrderURL() const {
    return paymentBaseURL() + "/pay/unifiedorder";
}

// The addresses contain the ports bound for this run, so the text fits this instance only. The
// application API and the push relay share one address because one listener serves both.
std::string StandInServer::appSettingsJson() const {
    const PaymentProviderSettings& provider = m_application->provider();
    StandInJson settings = {
        {"serverBaseURL", baseURL()},
        {"pushRelayURL", baseURL()},
        {"wechatUnifiedOrderURL", unifiedOrderURL()},
        {"alipayProviderURL", paymentBaseURL() + "/provider/alipay/pay"},
        {"wechatProviderURL", paymentBaseURL() + "/provider/wxpay/pay"},
        {"caBundlePath", m_caPath.string()},
        {"alipayPartnerId", provider.alipayPartner},
        {"alipaySellerAccount", provider.alipaySeller},
        {"wechatAppId", provider.wechatAppId},
        {"wechatMerchantId", provider.wechatMerchantId},
    };
    return settings.dump(2) + "\n";
}

std::vector<std::string> StandInServer::endpointPaths() {
    std::vector<std::string> paths;
    for (auto& endpoint : StandInApplication::endpoints())
        paths.emplace_back(endpoint.path);
    return paths;
}

// MARK: - Recording and faults

std::string StandInServer::normalisePath(const std::string& path) {
    // Turns user/login into /api/user/login and leaves /push/messages or an empty path alone.
    // Faults are looked up by the request's full path, so a short name must be expanded before it
    // is stored.
    return path.empty() || path[0] == '/' ? path : "/api/" + path;
}

// Collects query and body values into one field list and keeps the raw body beside it, so a
// callback can use either.
std::optional<ReceivedRequest> StandInServer::parse(const httplib::Request& request) {
    ReceivedRequest received;
    received.method = request.method;
    received.path = request.path;
    received.target = request.target;
    received.body = request.body;
    std::string contentType = request.get_header_value("Content-Type");
    for (auto& [name, value] : request.headers) {
        // Puts the client's content type back under its usual name, so callbacks and the recorder
        // see the header as it was sent.
        if (name == kContentTypeHeader) {
            contentType = value;
            received.headers.emplace_back("Content-Type", value);
        } else {
            received.headers.emplace_back(name, value);
        }
    }
    size_t query = request.target.find('?');
    if (query != std::string::npos)
        StandInRequestParsing::parseForm(std::string_view(request.target).substr(query + 1), received.fields);
    // Query fields come first in the list, and this count marks where body fields begin: ?a=1 with
    // the body b=2&c=3 gives a, b, c and a count of 1.
    received.queryFieldCount = received.fields.size();
    if (contentType.starts_with("multipart/form-data")) {
        // Without a boundary the body cannot be split: the request goes on with no parts and just
        // its raw body.
        if (auto boundary = StandInRequestParsing::headerParameter(contentType, "boundary")) {
            auto parts = StandInRequestParsing::parseMultipart(request.body, *boundary);
            if (!parts)
                return std::nullopt;
            received.parts = std::move(*parts);
            // Parts without a file name are plain form values and are copied into the fields;
            // uploaded files are found in the parts only.
            for (auto& part : received.parts)
                if (!part.filename)
                    received.fields.emplace_back(part.name, part.body);
        }
    } else if (contentType.starts_with("application/x-www-form-urlencoded") ||
               (contentType.empty() && !request.body.empty())) {
        // A body with no content type is read as a form too. Other types, such as text/plain or
        // XML, remain in received.body alone.
        StandInRequestParsing::parseForm(request.body, received.fields);
    }
    return received;
}

// Parks the calling server thread until a release, the limit or shutdown. Waiting gives up the
// mutex, so other requests go on meanwhile. If the generation has already moved on from the one
// passed in, the wait ends at once.
bool StandInServer::hold(unsigned long generation, std::optional<std::chrono::milliseconds> limit) {
    std::unique_lock lock(m_mutex);
    auto done = [&] { return m_stopping || m_releaseGeneration != generation; };
    if (limit)
        m_released.wait_for(lock, *limit, done);
    else
        m_released.wait_for(lock, kHoldLimit, done);
    // A release and a timeout both count as permission to go on; only shutdown gives false.
    return !m_stopping;
}

// The order is parse, record, notify, take the fault, answer. A request refused for too many parts
// stops before all of that: it is not recorded and does not use up a fault.
void StandInServer::serve(const httplib::Request& request, httplib::Response& response,
                          const Normal& normal) {
    m_guard->arrived(request.local_port, request.remote_port);
    auto parsed = parse(request);
    if (!parsed)
        return refuse(response, 413, "too many parts");
    ReceivedRequest received = std::move(*parsed);
    unsigned long generation = 0;
    {
        // A release counts for every request recorded before it, even one whose handler
        // has not reached its hold yet.
        std::lock_guard lock(m_mutex);
        generation = m_releaseGeneration;
    }
    // Recording comes before any hold, so waitForReceived() can report a request that is still
    // unanswered.
    m_recorder->record(received);
    // Runs without m_mutex held, so the callback may call failNext() or releaseHeld(). A fault it
    // sets for this path already applies to this request, because the lookup comes afterwards.
    if (m_requestReceived)
        m_requestReceived(received);
    std::optional<StandInFault> fault;
    {
        std::lock_guard lock(m_mutex);
        // Found and erased under one lock, so of two simultaneous requests for a path just one
        // gets the fault. The key is the path alone; method and query play no part.
        auto it = m_faults.find(received.path);
        if (it != m_faults.end()) {
            fault = std::move(it->second);
            m_faults.erase(it);
        }
    }
    using Kind = StandInFault::Kind;
    if (!fault) {
        normal(received, response);
        return;
    }
    // Kinds that replace the answer never call normal, so the application's state is untouched: a
    // faulted push poll, for example, leaves its messages queued. Delay and CloseMidBody do call
    // it.
    switch (fault->kind) {
    case Kind::NotJson:
        response.set_content("Service temporarily unavailable", "text/plain;charset=UTF-8");
        return;
    case Kind::Html500:
        response.status = 500;
        response.set_content(
            "<html><head><title>500 Internal Server Error</title></head><body><h1>500 Internal "
            "Server Error</h1></body></html>",
            "text/html;charset=UTF-8");
        return;
    case Kind::JsonArray:
        answerJson(response, StandInJson::array({{{"code", 0}, {"msg", "成功"}}}));
        return;
    case Kind::SessionExpired:
        // The expiry shows only in the envelope's code; the HTTP status stays 200.
        answerJson(response, ApiAnswer::failure("token无效或失效", -4).envelope());
        return;
    case Kind::MsgFalse:
        answerJson(response, StandInJson{{"code", 0}, {"msg", "false"}});
        return;
    case Kind::CustomEnvelope:
        response.set_content(fault->body, kJsonType);
        return;
    case Kind::Delay:
        // Normal runs after the wait, so the answer reflects the state at that later moment, such
        // as a clock advanced in between. On shutdown it does not run at all.
        if (!hold(generation, fault->delay))
            return;
        normal(received, response);
        return;
    case Kind::CloseMidBody: {
        // The request takes full effect here although the client gets only part of the answer,
        // which lets a test check how a client copes with work that was done but not confirmed.
        normal(received, response);
        // The library calls the provider after serve() has returned, so the body needs an owner
        // that lives as long as the lambda.
        auto body = std::make_shared<std::string>(std::move(response.body));
        std::string type = response.get_header_value("Content-Type");
        response.body.clear();
        // Announce the whole length, send half of it, then give up on the connection.
        response.set_content_provider(body->size(), type,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // A body of 101 bytes is announced as 101 and 50 are
                                          // sent; a body of one byte sends nothing. Returning
                                          // false tells the library to give up.
                                          if (offset == 0 && body->size() > 1)
                                              sink.write(body->data(), body->size() / 2);
                                          return false;
                                      });
        return;
    }
    case Kind::NoAnswer:
        // The result does not matter: release, time limit and shutdown all end in the same closed
        // connection.
        hold(generation, std::nullopt);
        StandInConnectionGuard::abort(request.local_port, request.remote_port);
        return;
    }
}

std::vector<ReceivedRequest> StandInServer::received(const std::string& path) const {
    return m_recorder->received(normalisePath(path));
}

std::optional<ReceivedRequest> StandInServer::lastReceived(const std::string& path) const {
    auto all = received(path);
    if (all.empty())
        return std::nullopt;
    // The list is oldest first, so the last entry is the newest.
    return all.back();
}

bool StandInServer::waitForReceived(const std::string& path, size_t count,
                                    std::chrono::milliseconds timeout) const {
    return m_recorder->waitForArrivals(normalisePath(path), count, timeout);
}

void StandInServer::clearReceived() {
    m_recorder->clear();
}

void StandInServer::setRecording(bool on) {
    m_recorder->setEnabled(on);
}

StandInRecorder& StandInServer::recorder() {
    return *m_recorder;
}

std::string StandInServer::passwordMark(std::string_view password) const {
    return m_recorder->passwordMark(password);
}

void StandInServer::failNext(const std::string& path, StandInFault fault) {
    std::lock_guard lock(m_mutex);
    // One fault is kept per path: a second call before the next request replaces the first instead
    // of queueing behind it.
    m_faults[normalisePath(path)] = std::move(fault);
}

// Raises the generation instead of setting a flag, so nothing has to be reset. If it goes from 3
// to 4, handlers that noted 3 go on, while a request arriving later notes 4 and waits for the next
// release.
void StandInServer::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

std::optional<std::string> StandInServer::lastSmsCode(const std::string& phoneNo) const {
    return m_application->lastSmsCode(phoneNo);
}

bool StandInServer::advanceOrder(const std::string& orderNo, std::optional<OrderOutcome> outcome) {
    return m_application->advanceOrder(orderNo, outcome);
}

void StandInServer::advanceClock(std::chrono::seconds seconds) {
    m_application->advanceClock(seconds);
}

void StandInServer::sendPush(const std::string& regId, StandInJson payload) {
    m_application->queuePush(regId, std::move(payload));
}

StandInApplication::DemoAccount StandInServer::demoAccount() const {
    return m_application->demoAccount();
}

// MARK: - Routes

void StandInServer::installApiRoutes() {
    auto api = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response, [this](const ReceivedRequest& received, httplib::Response& response) {
            // Drops the five characters of /api/, so /api/user/login is looked up as user/login.
            // The route pattern guarantees the prefix.
            const auto* endpoint = StandInApplication::endpoint(std::string_view(received.path).substr(5));
            if (!endpoint) {
                answerJson(response, ApiAnswer::failure("接口不存在", 404).envelope(), 404);
                return;
            }
            // Each endpoint answers the one method the application calls it with.
            if (received.method != endpoint->method) {
                response.set_header("Allow", endpoint->method);
                return answerJson(response, ApiAnswer::failure("请求方法不正确", 405).envelope(), 405);
            }
            // Failures reported by the endpoint also go out with HTTP status 200; clients have to
            // read the envelope's code.
            answerJson(response, m_application->call(*endpoint, received).envelope());
        });
    };
    // Exactly two segments of letters and digits. Both methods share one handler, so a wrong
    // method reaches the 405 answer above. A path such as /api/a/b/c does not match and is neither
    // recorded nor faulted by this route.
    const char* apiPattern = R"(/api/[A-Za-z0-9]+/[A-Za-z0-9]+)";
    addPost(*m_api, apiPattern, api);
    m_api->Get(apiPattern, api);

    m_api->Get(R"(/static/report/([0-9]+)(_s)?\.jpg)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // Capturing the request by reference works because serve() calls the callback
                   // before it returns.
                   serve(request, response, [&request](const ReceivedRequest&, httplib::Response& response) {
                       // The route takes any run of digits: a number past int is no photo.
                       std::string digits = request.matches[1].str();
                       int index = 0;
                       // 007 reads as 7, while 99999999999 does not fit an int and gives 404. The
                       // second group tells whether _s was present: 12_s.jpg asks for photo 12
                       // with the flag set.
                       auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                       if (error != std::errc() || end != digits.data() + digits.size()) {
                           response.status = 404;
                           return;
                       }
                       response.set_content(StandInImages::reportPhotoJpeg(index, request.matches[2].matched),
                                            "image/jpeg");
                   });
               });
    m_api->Get("/static/report/anim.gif",
               [this](const httplib::Request& request, httplib::Response& response) {
                   serve(request, response, [](const ReceivedRequest&, httplib::Response& response) {
                       response.set_content(StandInImages::reportAnimationGif(), "image/gif");
                   });
               });
    m_api->Get(R"(/report/cjd/([A-Za-z0-9]+))", [this](const httplib::Request& request,
                                                       httplib::Response& response) {
        serve(request, response, [this, &request](const ReceivedRequest&, httplib::Response& response) {
            if (auto page = m_application->webReportPage(request.matches[1].str()))
                response.set_content(*page, "text/html;charset=UTF-8");
            else
                response.status = 404;
        });
    });
    m_api->Get("/push/messages", [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response, [this](const ReceivedRequest& received, httplib::Response& response) {
            // A missing regId and an empty one are treated alike and get 400.
            std::string regId = received.field("regId").value_or("");
            if (regId.empty()) {
                answerJson(response, {{"error", "regId is required"}}, 400);
                return;
            }
            StandInJson messages = StandInJson::array();
            // Taking empties the queue, so each message is handed out once; an answer cut short by
            // CloseMidBody does not put its messages back.
            for (auto& message : m_application->takePushes(regId))
                messages.push_back(std::move(message));
            answerJson(response, {{"messages", messages}});
        });
    });
}

// These routes go through serve() as well, so recording and faults work on the TLS port under full
// paths such as /pay/unifiedorder.
void StandInServer::installPaymentRoutes() {
    addPost(*m_payment, "/pay/unifiedorder",
            [this](const httplib::Request& request, httplib::Response& response) {
                serve(request, response,
                      [this](const ReceivedRequest& received, httplib::Response& response) {
                          // The XML is passed on as the raw body, not as parsed fields.
                          response.set_content(m_application->wechatUnifiedOrder(received.body),
                                               "text/xml;charset=UTF-8");
                      });
            });
    addPost(*m_payment, "/provider/wxpay/pay",
            [this](const httplib::Request& request, httplib::Response& response) {
                serve(request, response,
                      [this](const ReceivedRequest& received, httplib::Response& response) {
                          answerJson(response, m_application->wechatCompletePayment(received.fields));
                      });
            });
    addPost(
        *m_payment, "/provider/alipay/pay",
        [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response, [this](const ReceivedRequest& received, httplib::Response& response) {
                // A field named orderString wins, even when empty. Without one, the whole body is
                // taken if the content type begins with text/plain, so a charset after it does no
                // harm. Otherwise an empty string goes to the application, which decides the
                // answer.
                std::string orderString =
                    received.field("orderString")
                        .value_or(received.header("Content-Type").value_or("").rfind("text/plain", 0) == 0
                                      ? received.body
                                      : "");
                answerJson(response, m_application->alipayCompletePayment(orderString));
            });
        });
}
