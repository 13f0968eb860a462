#pragma once

#include "StandInServer/StandInApplication.h"
#include "StandInServer/StandInTypes.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
class SSLServer;
struct Request;
struct Response;
} // namespace httplib
class StandInCertificateAuthority;
class StandInConnectionGuard;
class StandInHttpServer;
class StandInRecorder;

struct StandInOptions {
    std::filesystem::path fixture = defaultFixture();
    std::string host = "127.0.0.1"; // loopback only: anything else is refused
    int port = 0;                   // 0 picks a free port
    int paymentPort = 0;
    PaymentProviderSettings provider;
    std::optional<std::chrono::seconds> orderDelay; // the fixture's when unset
    // Where the test authority's certificate is written; a fresh temporary folder,
    // removed when the server stops, when empty.
    std::filesystem::path workDirectory;
    std::function<void(const std::string&)> console; // standard output when unset
    // Whether what arrives is kept for inspection; tests that inspect it turn it on.
    bool recordRequests = false;
    // How long a request may take to arrive as a whole before its connection is closed.
    std::chrono::milliseconds requestArrivalLimit{10000};
    // How long a request's head (its request line and header lines) may take to arrive on
    // the plain port, from the connection's start or its last answer; at most the above.
    std::chrono::milliseconds headArrivalLimit{2000};
    // The rate, in bytes a second, below which a body on the plain port is cut off after
    // its first second.
    size_t minimumBodyRate = 16 * 1024;
    // Runs on the server's thread for every request that arrives, once it is recorded and
    // before it is answered; tests use it to wake their run loop instead of polling.
    std::function<void(const ReceivedRequest&)> requestReceived;

    static std::filesystem::path defaultFixture();
};

// A fault that replaces, or disturbs, the next answer for one path.
struct StandInFault {
    enum class Kind {
        NotJson,        // 200 with a text body
        Html500,        // 500 with an HTML error page
        JsonArray,      // 200 with a JSON array instead of the envelope
        SessionExpired, // code -4 with the expiry text
        MsgFalse,       // code 0 with msg "false"
        CustomEnvelope, // 200 with `body` as it stands
        Delay,          // the normal answer after `delay` (or when held requests are released)
        CloseMidBody,   // the normal answer's headers and half its body, then the connection closes
        NoAnswer, // nothing until held requests are released or the server stops; then the connection closes
    };
    Kind kind = Kind::NotJson;
    std::string body;
    std::chrono::milliseconds delay{0};

    static std::optional<Kind> kindNamed(std::string_view name);
};

// StandInServer is the loopback stand-in of the application server and the payment
// provider. It starts at construction: the application API, the control interface,
// the push relay and static content on one plain HTTP port, and the payment provider
// on an HTTPS port whose certificate a test authority made at start. Both listen on
// 127.0.0.1 only and are served by background threads; the destructor stops them.
//
// Tests reach into it two ways: the C++ operations below, in the same process, or the
// same operations over HTTP under /control/, which answer only a request carrying the
// secret made at start (controlSecret()) in the X-Korvane-Control-Secret header. What
// arrives is recorded per path when recording is on (StandInRecorder: bounded, passwords
// marked); a fault set for a path applies to the next request for it only.
//
// Every request must arrive whole within the arrival limit; a body (POST only) is limited
// to 16 MB whatever its transfer encoding (a longer declared length is answered 413 before
// it is read), and a multipart body to 100 parts. On the plain port a worker serves a
// request only once its head has arrived (StandInHttpServer): the head must come within
// the head limit, in at most 64 KB and 100 lines (431 otherwise), and a body keep up a
// minimum rate. Each application endpoint answers only its own method (405 otherwise).
//
// Plain HTTP routes:
//   POST|GET /api/<group>/<action>     the application endpoints (endpointPaths())
//   GET  /static/report/<n>.jpg, <n>_s.jpg, anim.gif   report photos
//   GET  /report/cjd/<cjdId>           a web report page
//   GET  /push/messages?regId=R        {"messages": [payload...]}, taken from the queue
//   GET  /control/received?path=P      what arrived for P (fields, parts with header lines, Base64 body)
//   POST /control/received/clear
//   GET  /control/sms?phoneNo=N        {"phoneNo", "code"}
//   POST /control/orders/advance       {"orderNo", "outcome": "native"|"web"|"failed" (optional)}
//   POST /control/clock/advance        {"seconds": n}
//   POST /control/push                 {"regId", "payload"}
//   POST /control/fault                {"path", "kind" (StandInFault::kindNamed), "body", "delayMs"}
//   POST /control/release              lets held requests go
// HTTPS routes of the payment provider:
//   POST /pay/unifiedorder             WeChat Pay unified order: signed XML in, signed XML out
//   POST /provider/wxpay/pay           the pay request's fields as a form: {"errCode": 0|-1, "errStr"}
//   POST /provider/alipay/pay          form field "orderString" (or a text/plain body):
//                                      {"resultStatus": "9000"|"4000", "memo", "result"}
class StandInServer {
  public:
    // Throws std::invalid_argument for a host that is not loopback and
    // std::runtime_error when the fixture is unusable or a port cannot be bound.
    explicit StandInServer(StandInOptions options = {});
    static constexpr const char* kControlSecretHeader = "X-Korvane-Control-Secret";
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    std::string baseURL() const; // http://127.0.0.1:<port>
    int port() const { return m_port; }
    std::string paymentBaseURL() const; // https://127.0.0.1:<port>
    int paymentPort() const { return m_paymentPort; }
    std::string unifiedOrderURL() const;
    std::filesystem::path caCertificatePath() const { return m_caPath; }
    // The settings file of an app that talks to this server (the run command's and the
    // tour's): its addresses, the test authority's certificate and the merchant its
    // payment provider knows.
    std::string appSettingsJson() const;

    static std::vector<std::string> endpointPaths();
    StandInApplication& application() { return *m_application; }

    // What arrived for a path ("/api/user/login" or just "user/login"), oldest first.
    std::vector<ReceivedRequest> received(const std::string& path) const;
    std::optional<ReceivedRequest> lastReceived(const std::string& path) const;
    // Waits until `count` requests for the path have arrived (recorded before they are
    // answered); false when the timeout passes first. Lets a test act on a held request
    // without sleeping.
    bool waitForReceived(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
    // Forgets what was recorded and gives its memory back.
    void clearReceived();
    void setRecording(bool on);
    StandInRecorder& recorder();
    // What a recorded request shows in place of this password.
    std::string passwordMark(std::string_view password) const;
    // The secret the HTTP control routes ask for; made anew at each start.
    const std::string& controlSecret() const { return m_controlSecret; }

    std::optional<std::string> lastSmsCode(const std::string& phoneNo) const;
    bool advanceOrder(const std::string& orderNo, std::optional<OrderOutcome> outcome = std::nullopt);
    void advanceClock(std::chrono::seconds seconds);
    void sendPush(const std::string& regId, StandInJson payload);
    void failNext(const std::string& path, StandInFault fault);
    // Lets every request held by a Delay or NoAnswer fault go on.
    void releaseHeld();
    StandInApplication::DemoAccount demoAccount() const;

    void stop();

  private:
    using Normal = std::function<void(const ReceivedRequest&, httplib::Response&)>;

    static constexpr size_t kPayloadLimit = 16 * 1024 * 1024; // requests may carry a photo
    // Every worker is a thread that each server's start and stop pay for (tests start many
    // servers); slow senders cannot hold them longer than the arrival limit.
    static constexpr size_t kWorkers = 16;
    // Where the original Content-Type of a form or multipart request is kept while the
    // body is read: the library would parse such bodies itself, keep a multipart body
    // only as parts without their header lines, and refuse forms over 8 KB.
    static constexpr const char* kContentTypeHeader = "X-Stand-In-Content-Type";

    static std::string normalisePath(const std::string& path);
    static void refuse(httplib::Response& response, int status, const std::string& why);
    // Sets up what both servers share; `listeningSocket` is set to the server's socket
    // when it binds.
    void configure(httplib::Server& server, int& listeningSocket);
    void addPost(httplib::Server& server, const std::string& pattern,
                 std::function<void(const httplib::Request&, httplib::Response&)> handler);
    bool authorised(const httplib::Request& request) const;
    static void answerJson(httplib::Response& response, const StandInJson& json, int status = 200);
    // Nullopt when the body has more parts than are accepted.
    std::optional<ReceivedRequest> parse(const httplib::Request& request);
    void serve(const httplib::Request& request, httplib::Response& response, const Normal& normal);
    bool hold(unsigned long generation, std::optional<std::chrono::milliseconds> limit);
    void installApiRoutes();
    void installControlRoutes();
    void installPaymentRoutes();

    std::unique_ptr<StandInApplication> m_application;
    std::unique_ptr<StandInCertificateAuthority> m_authority;
    std::unique_ptr<StandInRecorder> m_recorder;
    std::unique_ptr<StandInConnectionGuard> m_guard;
    std::string m_controlSecret;
    std::unique_ptr<StandInHttpServer> m_api;
    std::unique_ptr<httplib::SSLServer> m_payment;
    int m_apiSocket = -1, m_paymentSocket = -1;
    std::thread m_apiThread, m_paymentThread;
    std::string m_host;
    int m_port = 0, m_paymentPort = 0;
    std::filesystem::path m_caPath, m_temporaryDirectory;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    unsigned long m_releaseGeneration = 0;
    bool m_stopping = false;
    std::map<std::string, StandInFault> m_faults;
    std::function<void(const ReceivedRequest&)> m_requestReceived;
};
