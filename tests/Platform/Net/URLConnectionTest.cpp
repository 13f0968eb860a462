/*
 * Runs URL connections against a local server that can misbehave on request, and checks what the
 * delegate is told. A test starts a connection, turns the main run loop until the recorder has
 * seen an end, and then compares the recorder's notes with what the server received. An exchange
 * ends in one callback, finish or failure, unless it is cancelled or the run loop is reset, when
 * neither comes. Cookies, settings, the count of running transfers and the run loop are shared by
 * the process, so some tests clean up or start from a home of their own.
 */
#include "Platform/Net/URLConnection.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Net/HTTPCookieStorage.h"
#include "Platform/Net/NetworkActivity.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/TestCertificateAuthority.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes down everything a connection tells it, and checks that it is told on the
// main thread.
struct Recorder : URLConnectionDelegate {
    std::vector<URLResponse> responses;
    std::string body;
    std::optional<Error> error;
    int finishes = 0;
    int failures = 0;
    int64_t uploadedTotal = 0;
    int64_t uploadExpected = 0;
    int64_t uploadSteps = 0;
    bool offMainThread = false;
    // Runs inside the callback, so a test can act on the connection at that moment, for example
    // cancel it.
    std::function<void(URLConnection&)> onResponse;

    void didReceiveResponse(URLConnection& connection, const URLResponse& response) override {
        checkThread();
        responses.push_back(response);
        // Each response starts a new body. After a redirect only the last reply's bytes remain, so
        // the text of a 302 page never mixes with the final one.
        body.clear();
        if (onResponse)
            onResponse(connection);
    }
    void didReceiveData(URLConnection&, const Value::Bytes& data) override {
        checkThread();
        body.append(data.begin(), data.end());
    }
    void didSendBodyData(URLConnection&, int64_t step, int64_t total, int64_t expected) override {
        checkThread();
        // Steps are added up while the total is overwritten. The two agree at the end only if no
        // step was lost or reported twice.
        uploadSteps += step;
        uploadedTotal = total;
        uploadExpected = expected;
    }
    void connectionDidFinishLoading(URLConnection&) override {
        checkThread();
        ++finishes;
    }
    void didFailWithError(URLConnection&, const Error& failure) override {
        checkThread();
        ++failures;
        error = failure;
    }
    // The flag is set once and never cleared, so a single callback on a wrong thread is still
    // visible when the test looks at the end.
    void checkThread() {
        if (!RunLoop::isMainThread())
            offMainThread = true;
    }
    // True after either kind of end; the tests use it as the condition for leaving the run loop.
    bool ended() const { return finishes + failures > 0; }
};

class URLConnectionTest : public ::testing::Test {
  protected:

    // Runs one request to its end; fails the test when it does not end in time.
    std::shared_ptr<Recorder> run(URLRequest request, double limit = 10.0) {
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::connectionWithRequest(std::move(request), recorder);
        // An ASSERT cannot be used in a function that returns a value, so a time-out is recorded
        // as a failure and the recorder is returned as it stands. A caller must not take an end
        // for granted.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, limit));
        return recorder;
    }

    // The fixture is built anew for each test, so request counts start at zero.
    FaultyHttpServer server;
};

TEST_F(URLConnectionTest, GetDeliversHeadBodyAndFinishOnTheMainThread) {
    server.setReply("hello, world", "text/plain");
    auto recorder = run(URLRequest(server.url("/ok?a=1")));
    ASSERT_EQ(recorder->responses.size(), 1u);
    EXPECT_EQ(recorder->responses[0].statusCode, 200);
    // "hello, world" is 12 bytes long, and the query stays part of the target the server sees.
    EXPECT_EQ(recorder->responses[0].expectedContentLength, 12);
    EXPECT_EQ(recorder->responses[0].valueForHTTPHeaderField("content-type"), "text/plain");
    EXPECT_EQ(recorder->body, "hello, world");
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(recorder->failures, 0);
    EXPECT_FALSE(recorder->offMainThread);
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_EQ(server.lastRequest().target, "/ok?a=1");
}

TEST_F(URLConnectionTest, PostSendsTheBodyAndReportsUploadProgress) {
    URLRequest request(server.url("/ok"));
    request.httpMethod = "POST";
    std::string payload(300000, 'x');
    // Every seventh byte gets a letter that depends on its position, 'h' at 7 and 'o' at 14, so
    // that lost or shifted pieces of the body would show in the comparison.
    for (size_t i = 0; i < payload.size(); i += 7)
        payload[i] = static_cast<char>('a' + i % 26);
    request.httpBody.assign(payload.begin(), payload.end());
    request.setValue("text/plain", "Content-Type");
    auto recorder = run(request);
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(server.lastRequest().body, payload);
    EXPECT_TRUE(server.lastRequest().raw.starts_with("POST /ok HTTP/1.1\r\n"));
    // The body follows the blank line unchanged and ends the request, so it was not sent in
    // chunks.
    EXPECT_TRUE(server.lastRequest().raw.ends_with("\r\n\r\n" + payload));
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "text/plain");
    EXPECT_EQ(recorder->uploadedTotal, static_cast<int64_t>(payload.size()));
    EXPECT_EQ(recorder->uploadExpected, static_cast<int64_t>(payload.size()));
    EXPECT_EQ(recorder->uploadSteps, static_cast<int64_t>(payload.size()));
}

TEST_F(URLConnectionTest, EmptyPostAnnouncesLengthZero) {
    URLRequest request(server.url("/ok"));
    request.httpMethod = "POST";
    auto recorder = run(request);
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(server.lastRequest().method, "POST");
    // Without a length of zero a server could not tell an empty body from one that is still to
    // come.
    EXPECT_EQ(server.lastRequest().header("Content-Length"), "0");
    EXPECT_EQ(server.lastRequest().body, "");
}

struct FaultCase {
    const char* path;
    // In seconds, measured as time without progress.
    double timeout;
    bool finishes;
    // Looked at only when the case is expected to fail.
    int64_t errorCode;
    // Zero means that no response may reach the delegate at all.
    int status;
};

TEST_F(URLConnectionTest, EveryFaultModeEndsInTheRightCallbackWithinTheTimeOut) {
    TestHome home;
    // An endless body that keeps coming never stands still: the body limit ends it.
    ASSERT_FALSE(Settings::shared().set("maxResponseBodyBytes", Value(1024)));
    server.setReply("dripping", "text/plain");
    server.setDripInterval(std::chrono::milliseconds(10));
    // A failure can come after a good head: the connection that closes early and the endless body
    // both report status 200 first. A 500 is an ordinary reply to the connection, so it finishes
    // without an error.
    const FaultCase cases[] = {
        {"/idle", 0.3, false, Error::TimedOut, 0},
        {"/close-mid-body", 5, false, Error::NetworkConnectionLost, 200},
        {"/drip", 5, true, 0, 200},
        {"/endless", 0.3, false, Error::DataLengthExceedsMaximum, 200},
        {"/error500", 5, true, 0, 500},
        {"/no-length", 5, true, 0, 200},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.path);
        auto recorder = std::make_shared<Recorder>();
        double started = RunLoop::main().now();
        auto connection =
            URLConnection::connectionWithRequest(URLRequest(server.url(fault.path), fault.timeout), recorder);
        // The wait is longer than the time-out under test, so a late end is reported by the time
        // check that follows and not as a missing one.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, fault.timeout + 5));
        EXPECT_LT(RunLoop::main().now() - started, fault.timeout + 2);
        // Exactly one of the two callbacks, once.
        EXPECT_EQ(recorder->finishes + recorder->failures, 1);
        EXPECT_FALSE(recorder->offMainThread);
        EXPECT_EQ(recorder->finishes == 1, fault.finishes);
        if (!fault.finishes) {
            ASSERT_TRUE(recorder->error);
            EXPECT_EQ(recorder->error->domain, Error::URLDomain);
            EXPECT_EQ(recorder->error->code, fault.errorCode);
        }
        if (fault.status) {
            ASSERT_FALSE(recorder->responses.empty());
            EXPECT_EQ(recorder->responses.back().statusCode, fault.status);
        } else {
            EXPECT_TRUE(recorder->responses.empty());
        }
    }
}

TEST_F(URLConnectionTest, FaultRepliesKeepTheirBodies) {
    server.setReply("no length here", "text/plain");
    auto error = run(URLRequest(server.url("/error500")));
    EXPECT_EQ(error->body, FaultyHttpServer::errorPage());
    auto chunked = run(URLRequest(server.url("/no-length")));
    // A length of -1 says that the reply did not announce one.
    EXPECT_EQ(chunked->responses.back().expectedContentLength, -1);
    EXPECT_EQ(chunked->body, "no length here");
    auto closed = run(URLRequest(server.url("/close-mid-body")));
    // The length comes from the head, so it stays 1000 although the connection closed before that
    // many bytes arrived.
    EXPECT_EQ(closed->responses.back().expectedContentLength, 1000);
}

TEST_F(URLConnectionTest, RedirectStartsTheBodyAfresh) {
    server.setReply("final", "text/plain");
    auto recorder = run(URLRequest(server.url("/redirect")));
    EXPECT_EQ(recorder->finishes, 1);
    // The delegate sees the 302 as well as the final reply, and the second response carries the
    // address the redirect led to.
    ASSERT_EQ(recorder->responses.size(), 2u);
    EXPECT_EQ(recorder->responses[0].statusCode, 302);
    EXPECT_EQ(recorder->responses[1].statusCode, 200);
    EXPECT_EQ(recorder->responses[1].url, server.url("/ok"));
    EXPECT_EQ(recorder->body, "final");
}

TEST_F(URLConnectionTest, UnusableRequestsFailAfterStartReturns) {
    // The line break inside the value would start a second header on the wire, so the request has
    // to be refused before it is sent.
    URLRequest injected(server.url("/ok"));
    injected.setValue("x\r\nEvil: 1", "X-Note");
    const std::pair<URLRequest, int64_t> cases[] = {
        {URLRequest(""), Error::BadURL},
        {URLRequest("ftp://127.0.0.1/file"), Error::UnsupportedURL},
        {URLRequest("http://127.0.0.1:1/"), Error::CannotConnectToHost},
        {injected, Error::BadURL},
    };
    for (const auto& [request, code] : cases) {
        SCOPED_TRACE(request.url);
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::connectionWithRequest(request, recorder);
        // The error is known early but must not be delivered from within the start call: the
        // caller would not hold the connection yet. It arrives once the run loop turns.
        EXPECT_FALSE(recorder->ended());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, code);
    }
    // The request with the broken header names this server, so a count of zero shows that nothing
    // of it was sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(URLConnectionTest, NoMessageArrivesAfterCancelEvenOneAlreadyQueued) {
    server.setReply(std::string(200000, 'z'), "text/plain");
    auto recorder = std::make_shared<Recorder>();
    // The body's first bytes come with the head, so their message is queued already.
    recorder->onResponse = [](URLConnection& connection) { connection.cancel(); };
    auto connection = URLConnection::connectionWithRequest(URLRequest(server.url("/ok")), recorder);

    auto endless = std::make_shared<Recorder>();
    auto stream = URLConnection::connectionWithRequest(URLRequest(server.url("/endless")), endless);
    // Waiting for more than 64 bytes makes sure the stream is flowing when it is cancelled.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return endless->body.size() > 64; }, 10));
    stream->cancel();
    // Taken after the cancel and before the run loop turns again; any byte delivered later would
    // change the size.
    size_t seen = endless->body.size();

    // A later exchange to the same server ends after anything the cancelled ones had queued.
    auto barrier = run(URLRequest(server.url("/ok")));
    EXPECT_EQ(barrier->finishes, 1);
    EXPECT_EQ(recorder->responses.size(), 1u);
    EXPECT_TRUE(recorder->body.empty());
    EXPECT_FALSE(recorder->ended());
    EXPECT_EQ(endless->body.size(), seen);
    EXPECT_FALSE(endless->ended());
    EXPECT_FALSE(connection->isRunning());
    // A cancelled transfer must also leave the count of running ones, or the count would stay
    // above zero for good.
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
}

TEST_F(URLConnectionTest, RunningConnectionKeepsItsDelegateAliveUntilTheEnd) {
    server.setReply("kept", "text/plain");
    // The flag lives outside the owner, because the owner is expected to be gone by the time it is
    // read.
    auto ended = std::make_shared<bool>(false);
    struct Owner : URLConnectionDelegate {
        std::shared_ptr<bool> ended;
        void connectionDidFinishLoading(URLConnection&) override { *ended = true; }
    };
    auto owner = std::make_shared<Owner>();
    owner->ended = ended;
    std::weak_ptr<Owner> watch = owner;
    // The returned connection is dropped at once, so nothing in this test keeps the exchange
    // alive; it has to hold on to itself and its delegate while it runs.
    URLConnection::connectionWithRequest(URLRequest(server.url("/ok")), owner);
    owner.reset();
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return *ended; }, 10));
    // Once the finish has been delivered, the connection lets go of the delegate. Holding it
    // longer would leak every owner that also stores its connection.
    EXPECT_TRUE(watch.expired());
}

TEST_F(URLConnectionTest, CancelLetsGoOfTheDelegate) {
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> watch = recorder;
    auto connection = URLConnection::connectionWithRequest(URLRequest(server.url("/idle")), recorder);
    recorder.reset();
    // The count changes within the calls that start and cancel, before the run loop turns. Letting
    // go of the delegate may take a turn of the loop, so that is waited for.
    EXPECT_EQ(NetworkActivity::runningTransfers(), 1);
    connection->cancel();
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return watch.expired(); }, 1));
}

TEST_F(URLConnectionTest, SharedCookieStoreSendsCookiesUntilEveryOneIsDeleted) {
    run(URLRequest(server.url("/set-cookie")));
    // The store serves the whole process, so one line here also relies on no earlier test having
    // left a cookie behind.
    ASSERT_EQ(HTTPCookieStorage::shared().cookieLines().size(), 1u);
    run(URLRequest(server.url("/ok")));
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=abc");

    HTTPCookieStorage::shared().deleteAllCookies();
    EXPECT_TRUE(HTTPCookieStorage::shared().cookieLines().empty());
    run(URLRequest(server.url("/ok")));
    // The header has to be missing altogether; an empty Cookie header would not pass.
    EXPECT_FALSE(server.lastRequest().header("Cookie"));
}

TEST_F(URLConnectionTest, SynchronousRequestReturnsTheBodyOrTheError) {
    server.setReply("synchronous", "text/plain");
    URLResponse response;
    Error error;
    auto body = URLConnection::sendSynchronousRequest(URLRequest(server.url("/ok")), 5, &response, &error);
    ASSERT_TRUE(body);
    // The call waits for the whole exchange itself, so the result can be read without turning the
    // run loop here.
    EXPECT_EQ(std::string(body->begin(), body->end()), "synchronous");
    EXPECT_EQ(response.statusCode, 200);

    double started = RunLoop::main().now();
    // The limit of 0.3 goes to the call, not to the request. The idle server never answers, so
    // nothing comes back and the error says why.
    auto nothing =
        URLConnection::sendSynchronousRequest(URLRequest(server.url("/idle")), 0.3, &response, &error);
    EXPECT_FALSE(nothing);
    EXPECT_EQ(error.code, Error::TimedOut);
    EXPECT_LT(RunLoop::main().now() - started, 3);
}

TEST_F(URLConnectionTest, TransfersMoveOnRealTimeUnderAManualClock) {
    // Nobody moves the manual clock forward in this test. A transfer that waited for the run
    // loop's time would never get on, and the redirect makes it go through two exchanges.
    RunLoop::main().useManualClock();
    server.setReply("manual", "text/plain");
    auto recorder = run(URLRequest(server.url("/redirect")));
    EXPECT_EQ(recorder->body, "manual");
}

TEST_F(URLConnectionTest, ResetRunLoopDropsOldTransfersAndNewOnesStillRun) {
    auto stale = std::make_shared<Recorder>();
    URLConnection::connectionWithRequest(URLRequest(server.url("/idle")), stale);
    // The reset should hit a transfer in flight, so the test waits until the server has seen the
    // request.
    RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 5);
    RunLoop::main().reset();
    auto fresh = run(URLRequest(server.url("/ok")));
    EXPECT_EQ(fresh->finishes, 1);
    // The old transfer gets neither a finish nor a failure, and it no longer counts as running.
    EXPECT_FALSE(stale->ended());
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
}

// The time-out is how long a transfer may stand still, not how long it may take.
TEST_F(URLConnectionTest, TheTimeOutIsAnIdleTimeNotACapOnTheTransfer) {
    // With a tenth of a second between bytes, 25 bytes take about 2.5 seconds. That is well over
    // the time-out of 1.0, yet no single gap comes near it.
    server.setReply(std::string(25, 'x'), "text/plain");
    server.setDripInterval(std::chrono::milliseconds(100));
    double started = RunLoop::main().now();
    auto dripping = run(URLRequest(server.url("/drip"), 1.0));
    EXPECT_EQ(dripping->finishes, 1);
    EXPECT_EQ(dripping->body, std::string(25, 'x'));
    EXPECT_GT(RunLoop::main().now() - started, 2.0);

    started = RunLoop::main().now();
    // The same time-out does end a transfer on which nothing arrives.
    auto silent = run(URLRequest(server.url("/idle"), 1.0));
    ASSERT_TRUE(silent->error);
    EXPECT_EQ(silent->error->code, Error::TimedOut);
    EXPECT_LT(RunLoop::main().now() - started, 4.0);
}

TEST_F(URLConnectionTest, AReplyLongerThanTheLimitFailsAndOneWithinItArrives) {
    TestHome home;
    // The limit itself still passes: 100000 bytes arrive, 100001 do not.
    ASSERT_FALSE(Settings::shared().set("maxResponseBodyBytes", Value(100000)));
    server.setReply(std::string(100000, 'a'), "text/plain");
    EXPECT_EQ(run(URLRequest(server.url("/ok")))->finishes, 1);
    server.setReply(std::string(100001, 'a'), "text/plain");
    // The first path announces its length and the second does not, so the limit has to hold for
    // the bytes counted on arrival too.
    for (const char* path : {"/ok", "/no-length"}) {
        auto recorder = run(URLRequest(server.url(path)));
        ASSERT_TRUE(recorder->error) << path;
        EXPECT_EQ(recorder->error->code, Error::DataLengthExceedsMaximum) << path;
        EXPECT_EQ(recorder->finishes, 0) << path;
    }
}

class URLConnectionTLSTest : public ::testing::Test {
  protected:
    // Gives each test settings of its own, since the tests below change the authority file there.
    TestHome home;
};

TEST_F(URLConnectionTLSTest, OnlyATrustedCertificateForTheRightHostIsAccepted) {
    // Both authorities issue well-formed certificates, but the requests name only the first one's
    // file. The cases therefore differ in who signed and for which host, not in the quality of the
    // certificate.
    TestCertificateAuthority trusted("Trusted Test Authority");
    TestCertificateAuthority stranger("Unknown Test Authority");
    struct Case {
        const char* name;
        TestCertificate certificate;
        bool succeeds;
    };
    const Case cases[] = {
        {"trusted", trusted.issue({"IP:127.0.0.1", "DNS:localhost"}), true},
        {"unknown authority", stranger.issue({"IP:127.0.0.1"}), false},
        {"wrong host", trusted.issue({"DNS:elsewhere.example"}), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A server keeps the certificate it was built with, so each case needs its own.
        FaultyHttpServer secure(testCase.certificate);
        secure.setReply("secret", "text/plain");
        URLRequest request(secure.url("/ok"), 10);
        request.caBundlePath = trusted.certificateFile();
        auto recorder = std::make_shared<Recorder>();
        auto connection = URLConnection::connectionWithRequest(request, recorder);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, 15));
        if (testCase.succeeds) {
            EXPECT_EQ(recorder->finishes, 1);
            EXPECT_EQ(recorder->body, "secret");
        } else {
            ASSERT_TRUE(recorder->error);
            EXPECT_EQ(recorder->error->code, Error::ServerCertificateUntrusted);
            EXPECT_TRUE(recorder->body.empty());
            // The handshake fails before the request is written, so neither the address nor any
            // header reaches a server that has not proved who it is.
            EXPECT_EQ(secure.requestCount(), 0u);
        }
    }
}

TEST_F(URLConnectionTLSTest, SettingsNameTheAuthorityForRequestsThatNameNone) {
    TestCertificateAuthority authority;
    FaultyHttpServer secure(authority.issue({"IP:127.0.0.1"}));
    // The request leaves its own authority file unset and is used unchanged for both calls.
    URLRequest request(secure.url("/ok"), 10);

    Error error;
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(request, 10, nullptr, &error));
    EXPECT_EQ(error.code, Error::ServerCertificateUntrusted);

    // Only the setting changes between the two calls, so it is looked up when a request is sent
    // and not when it is made.
    ASSERT_FALSE(Settings::shared().set("caBundlePath", Value(authority.certificateFile().string())));
    EXPECT_TRUE(URLConnection::sendSynchronousRequest(request, 10, nullptr, &error));
}

TEST_F(URLConnectionTLSTest, ARequestStartedOnHttpsFollowsRedirectsOnlyToHttps) {
    TestCertificateAuthority authority;
    FaultyHttpServer secure(authority.issue({"IP:127.0.0.1"}));
    FaultyHttpServer plain;
    ASSERT_FALSE(Settings::shared().set("caBundlePath", Value(authority.certificateFile().string())));
    Error error;
    EXPECT_TRUE(URLConnection::sendSynchronousRequest(
        URLRequest(secure.url("/redirect-to?to=" + secure.url("/ok"))), 10, nullptr, &error));
    // The redirect would leave the encrypted connection. It has to be refused before the plain
    // server is contacted, which its request count of zero confirms.
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(
        URLRequest(secure.url("/redirect-to?to=" + plain.url("/ok"))), 10, nullptr, &error));
    EXPECT_EQ(plain.requestCount(), 0u);
    // From plain http a redirect may go either way.
    EXPECT_TRUE(URLConnection::sendSynchronousRequest(
        URLRequest(plain.url("/redirect-to?to=" + plain.url("/ok"))), 10, nullptr, &error));
}

} // namespace

// One malformed reply and its outcome; a case that names only a path expects a complete reply and
// one response.
struct MalformedCase {
    const char* path;
    // Zero when the reply must arrive whole: "hello world" with status 200.
    int64_t errorCode = 0;
    // How many responses the delegate sees, redirects included. The redirect loop gives 11: the
    // first reply and ten redirects followed.
    size_t responses = 1;
};

// Replies that break the rules in the ways curl's own tests try. Each ends in exactly
// one callback; a reply that can be read unambiguously arrives whole, one that cannot
// fails.
TEST_F(URLConnectionTest, MalformedRepliesEndInTheRightCallback) {
    const MalformedCase cases[] = {
        // Either length would be a guess: taking the last one cut the body to "hello".
        {.path = "/two-lengths", .errorCode = Error::BadServerResponse, .responses = 0},
        // The chunked coding ends the body, whatever Content-Length says.
        {.path = "/length-and-chunked"},
        {.path = "/chunk-extensions"},
        // Interim replies are not replies: only the 200 reaches the delegate.
        {.path = "/interim-first"},
        {.path = "/header-flood", .errorCode = Error::NetworkConnectionLost, .responses = 0},
        {.path = "/redirect-loop", .errorCode = -1007, .responses = 11},
    };
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.path);
        // All cases share one server, so requests are counted from here. A whole reply must cost
        // exactly one: a silent second attempt would show as two.
        size_t before = server.requestCount();
        auto recorder = run(URLRequest(server.url(malformed.path), 5));
        EXPECT_EQ(recorder->finishes + recorder->failures, 1);
        EXPECT_EQ(recorder->responses.size(), malformed.responses);
        if (malformed.errorCode) {
            ASSERT_TRUE(recorder->error);
            EXPECT_EQ(recorder->error->domain, Error::URLDomain);
            EXPECT_EQ(recorder->error->code, malformed.errorCode);
            // What follows applies only to replies that arrive whole.
            continue;
        }
        EXPECT_EQ(recorder->finishes, 1);
        EXPECT_EQ(server.requestCount(), before + 1);
        ASSERT_FALSE(recorder->responses.empty());
        EXPECT_EQ(recorder->responses[0].statusCode, 200);
        EXPECT_EQ(recorder->body, "hello world");
        // Trailers come after the body and are no part of the head.
        EXPECT_FALSE(recorder->responses[0].valueForHTTPHeaderField("X-Checksum"));
    }
    // The loop is the last case and redirects to itself, so its path is also the last one asked
    // for.
    EXPECT_EQ(server.lastRequest().target, "/redirect-loop");
}
