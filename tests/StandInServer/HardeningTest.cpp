// The stand-in server on a shared machine: hostile or careless input on loopback must
// neither crash it, nor stop it serving others, nor hand out what it keeps.
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInRecorder.h"
#include "tests/StandInServer/StandInTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

using namespace standin_test;

namespace {

// A plain TCP connection to the server, for requests no HTTP client would send.
class RawConnection {
  public:
    explicit RawConnection(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        // The address structure takes port and address in network byte order, hence htons and
        // htonl.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Bounds each recv at five seconds, so that readAll ends even when the server keeps the
        // connection open.
        timeval timeout{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // One call may take only part of the bytes, so the loop goes on from the count sent.
            // MSG_NOSIGNAL makes writing to a connection the server has closed an error to return,
            // where a SIGPIPE would end the test process.
            ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Everything the server sends until it closes the connection or goes quiet for
    // five seconds.
    std::string readAll() {
        std::string answer;
        char buffer[4096];
        ssize_t n;
        // recv gives 0 when the server closes and -1 on the timeout or an error; either one ends
        // the loop, and what came before is kept.
        while ((n = recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
        return answer;
    }
    // Whether the server closed the connection within the time; what it sent is dropped.
    bool waitClosed(std::chrono::milliseconds timeout) {
        // Fixed once, so data that keeps arriving cannot stretch the wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            pollfd one{m_fd, POLLIN, 0};
            // Clamped at 0, because poll takes a negative timeout as no limit and would wait for
            // ever once the deadline has passed.
            if (poll(&one, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
                return false;
            char buffer[4096];
            // Does not block even if poll woke for nothing; the five-second receive timeout would
            // otherwise overrun the caller's limit.
            ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // 0 is an orderly close, and an error such as a reset counts as closed too. EAGAIN and
            // EWOULDBLOCK only mean there is nothing to read yet, so the loop polls again.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                return true;
        }
    }
    // The status code of the first answer, 0 when there was none.
    int status() {
        // Reads to the end, so on a connection that stays open this takes the full five seconds.
        // Requests that expect a 200 therefore send "Connection: close".
        std::string answer = readAll();
        // "HTTP/1.1 " is nine characters long, so the number starts at index 9: "HTTP/1.1 413 ..."
        // gives 413.
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

    bool connected = false;

  private:
    int m_fd;
};

// nested(2) is "[[]]": valid JSON whose only difficulty is its depth.
std::string nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

class StandInHardeningTest : public ServerTest {
  protected:
    HttpHeaders secret() const { return {{StandInServer::kControlSecretHeader, server->controlSecret()}}; }
    // Takes the body as text, so that tests can send numbers and nesting exactly as written.
    Answer control(const std::string& path, const std::string& body) {
        return toAnswer(client->post("/control/" + path, secret(), body, "application/json"));
    }
};

// MARK: - The control interface

TEST_F(StandInHardeningTest, ControlRoutesAnswerOnlyTheSecret) {
    get("/api/capctha/getCapctha?&phoneNo=13755555555&type=1");
    // The empty string means a request with no secret header at all; the other two send a wrong
    // one.
    for (const char* wrong : {"", "0", "not-the-secret"}) {
        HttpHeaders headers;
        if (*wrong)
            headers.emplace(StandInServer::kControlSecretHeader, wrong);
        EXPECT_EQ(client->get("/control/sms?phoneNo=13755555555", headers)->status, 403) << wrong;
        EXPECT_EQ(client->get("/control/received?path=capctha/getCapctha", headers)->status, 403);
        EXPECT_EQ(
            client->post("/control/clock/advance", headers, R"({"seconds": 60})", "application/json")->status,
            403);
    }
    EXPECT_EQ(client->get("/control/sms?phoneNo=13755555555", secret())->status, 200);
    // A second server must have a secret of its own: one shared by all servers would pass the
    // checks above.
    StandInServer other(StandInOptions{});
    EXPECT_NE(other.controlSecret(), server->controlSecret());
    EXPECT_GE(server->controlSecret().size(), 32u);
}

TEST_F(StandInHardeningTest, PasswordsAreNeverRecordedAndTheRecorderStartsOff) {
    auto demo = server->demoAccount();
    login(demo.phoneNo, demo.password);
    auto request = server->lastReceived("user/login");
    ASSERT_TRUE(request);
    // The recorded field holds a mark in place of the password. Equal passwords give equal marks
    // on this server, so a test can still tell which password was sent.
    EXPECT_EQ(request->field("password"), server->passwordMark(demo.password));
    EXPECT_NE(server->passwordMark(demo.password), server->passwordMark("other"));
    // The raw body is kept beside the parsed fields, so it has to be rewritten as well. The phone
    // number checked next shows that the rest of the body survives.
    EXPECT_EQ(request->body.find(demo.password), std::string::npos) << request->body;
    EXPECT_NE(request->body.find("phoneNo=" + demo.phoneNo), std::string::npos) << request->body;
    std::string shown = client->get("/control/received?path=user/login", secret())->body;
    EXPECT_EQ(shown.find(demo.password), std::string::npos);
    // An encoded copy of the body would escape the plain search above, so the base64 form is
    // looked for too.
    EXPECT_EQ(shown.find(StandInCrypto::base64Encode("password=" + demo.password)), std::string::npos);

    // Built from default options apart from the console, so recording has its initial setting.
    StandInOptions options;
    options.console = [](const std::string&) {};
    StandInServer quiet(options);
    HttpTestClient quietClient("127.0.0.1", quiet.port());
    quietClient.post("/api/user/login", formBody({{"phoneNo", demo.phoneNo}, {"password", demo.password}}),
                     "application/x-www-form-urlencoded");
    EXPECT_TRUE(quiet.received("user/login").empty());
    // Arrivals are counted even while nothing is kept. The timeout of zero is enough because the
    // request has already been answered.
    EXPECT_TRUE(quiet.waitForReceived("user/login", 1, std::chrono::milliseconds(0)));
}

// MARK: - Order numbers

TEST_F(StandInHardeningTest, TenThousandRechargeOrdersOfTwoUsersAreAllDistinct) {
    auto demo = server->demoAccount();
    std::string tokens[] = {login(demo.phoneNo, demo.password), login("13900139000", "second2015")};
    // Calls the application directly, which spares ten thousand HTTP round trips.
    const auto* prePay = StandInApplication::endpoint("payment/prePay");
    std::set<std::string> numbers;
    for (int i = 0; i < 10000; ++i) {
        ReceivedRequest request;
        request.method = "POST";
        // The token alternates with each order and the type every second one, so four orders cover
        // all the pairs: user 0 type 1, user 1 type 1, user 0 type 2, user 1 type 2.
        request.fields = {{"money", "30"}, {"type", i % 4 < 2 ? "1" : "2"}, {"token", tokens[i % 2]}};
        ApiAnswer answer = server->application().call(*prePay, request);
        ASSERT_EQ(answer.code, 0);
        // A repeated number would collapse in the set and leave it short of 10000.
        numbers.insert(answer.data->get<std::string>());
    }
    EXPECT_EQ(numbers.size(), 10000u);
}

// MARK: - Input that used to crash or exhaust the server

TEST_F(StandInHardeningTest, DeeplyNestedJsonIsRefusedAndTheServerGoesOn) {
    for (size_t depth : {1000u, 100000u}) {
        std::string body = R"({"regId": "r1", "payload": )" + nested(depth) + "}";
        EXPECT_EQ(control("push", body).status, 400) << depth;
    }
    // Modest nesting must still pass, so the refusals above are about depth and not about arrays
    // as such.
    EXPECT_EQ(control("push", R"({"regId": "r1", "payload": )" + nested(20) + "}").status, 200);
    // One message also shows that the two refused pushes, sent to the same regId, left nothing
    // behind.
    EXPECT_EQ(get("/push/messages?regId=r1").json["messages"].size(), 1u);
}

TEST_F(StandInHardeningTest, BodiesAreLimitedWhateverTheirEncoding) {
    // 17 MB sent chunked: refused once the limit passes, not kept.
    RawConnection chunked(server->port());
    std::string chunk(1024 * 1024, 'a');
    // Chunked, so no length is announced and the server can learn the size only by counting what
    // arrives.
    std::string head = "POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    bool sent = chunked.send(head);
    // Each chunk begins with its length in hex: 1048576 bytes give "100000" and a line break,
    // which fits the 16 characters with room to spare.
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    // Stops at the first failed send, since the server may close the connection as soon as it
    // refuses. A failed send is therefore no test failure; the status below decides.
    for (int i = 0; i < 17 && sent; ++i)
        sent = chunked.send(size + chunk + "\r\n");
    chunked.send("0\r\n\r\n");
    EXPECT_EQ(chunked.status(), 413);
    EXPECT_TRUE(server->received("version/checkNew").empty());

    // A form body over the library's own 8 KB form limit is read like any other.
    Answer longForm = post("version/checkNew", {{"appVersion", "1.0"}, {"mark", std::string(20000, 'x')}});
    EXPECT_EQ(longForm.status, 200);
    EXPECT_EQ(longForm.code(), 0);

    // A multipart body may have up to 100 parts.
    for (int parts : {100, 101}) {
        std::string body;
        for (int i = 0; i < parts; ++i)
            body += "--b\r\nContent-Disposition: form-data; name=\"p\"\r\n\r\n\r\n";
        body += "--b--\r\n";
        auto result = client->post("/api/version/checkNew", body, "multipart/form-data; boundary=b");
        ASSERT_TRUE(result);
        // 100 parts are still accepted and 101 are refused, which pins the limit from both sides.
        EXPECT_EQ(result->status, parts <= 100 ? 200 : 413) << parts;
    }
}

TEST(StandInRecorderTest, KeepsWithinItsBoundsAndFreesWhatItClears) {
    // Room for 5 requests and 8192 bytes.
    StandInRecorder recorder({5, 8 * 1024});
    recorder.setEnabled(true);
    for (int i = 0; i < 20; ++i) {
        ReceivedRequest request;
        request.path = "/api/a/b";
        // Five such bodies are 7500 bytes, just under the byte limit, so both limits are close to
        // being reached. They are checked after each record, not only at the end.
        request.body = std::string(1500, 'x');
        recorder.record(request);
        EXPECT_LE(recorder.keptRequests(), 5u);
        EXPECT_LE(recorder.keptBytes(), 8u * 1024);
    }
    // Without this, a recorder that kept nothing would pass the two limits.
    EXPECT_GE(recorder.keptRequests(), 1u);
    ReceivedRequest huge;
    huge.path = "/api/a/c";
    // 9216 bytes are more than the whole budget, so making room cannot help: the request is not
    // kept, but its arrival still counts.
    huge.body = std::string(9 * 1024, 'x');
    recorder.record(huge);
    EXPECT_TRUE(recorder.received("/api/a/c").empty());
    EXPECT_TRUE(recorder.waitForArrivals("/api/a/c", 1, std::chrono::milliseconds(0)));
    recorder.clear();
    EXPECT_EQ(recorder.keptRequests(), 0u);
    EXPECT_EQ(recorder.keptBytes(), 0u);
}

// MARK: - Slow clients

TEST_F(StandInHardeningTest, SixteenStalledClientsDoNotStopASeventeenth) {
    StandInOptions options;
    options.requestArrivalLimit = std::chrono::milliseconds(300);
    start(options);
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 16; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server->port()));
        // Stops in the middle of a header name, so the server cannot yet know what the request is.
        ASSERT_TRUE(stalled.back()->send("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nContent-Le"));
    }
    client->setReadTimeout(std::chrono::seconds(3));
    // Must be answered within the client's three seconds although sixteen unfinished requests came
    // first.
    EXPECT_EQ(post("version/checkNew", {{"appVersion", "1.0"}}).code(), 0);
    // A stalled request is cut off once its time to arrive is up, well before the
    // library's five seconds per read.
    auto started = std::chrono::steady_clock::now();
    // 0 means that no status line came. A connection that merely stayed quiet would give 0 as
    // well, after the five seconds of readAll, so it is the elapsed time below that shows the
    // server closed it.
    EXPECT_EQ(stalled.front()->status(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

// MARK: - Numbers read from requests

TEST_F(StandInHardeningTest, NumbersFromRequestsAreValidatedOrClamped) {
    // 1e300 is a valid JSON number that no integer type can hold, so it has to be refused before
    // any conversion.
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": 1e300})").status, 400);
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": -5})").status, 400);
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": 250})").status, 200);
    // Ten thousand million seconds are about 317 years, more than a signed 64-bit count of
    // nanoseconds can hold (about 292). 18446744073709551615 is the largest unsigned 64-bit value
    // and would become -1 if converted to a signed one.
    for (const char* seconds : {"10000000000", "-10000000000", "18446744073709551615", "1e300"})
        EXPECT_EQ(control("clock/advance", std::string(R"({"seconds": )") + seconds + "}").status, 400)
            << seconds;
    // Called directly, past the checks of the control route. Converting this many seconds to a
    // finer unit would overflow, so the clock has to be clamped; a wrapped value could put now in
    // the past.
    server->advanceClock(std::chrono::seconds(std::numeric_limits<long long>::max()));
    EXPECT_GT(server->application().now(), std::chrono::system_clock::now());

    // Taken after the clock has jumped, so the token is issued at the new time and is still valid
    // below.
    std::string token = demoToken();
    // The second page times ten is 9223372036854775800, just under the signed 64-bit limit, so an
    // offset for longer pages would overflow. The third does not fit in 64 bits at all.
    for (const char* page : {"99999999999999999", "922337203685477580", "99999999999999999999999"}) {
        Answer answer = call("recharge/history", token, {{"page", page}});
        EXPECT_EQ(answer.code(), 0) << page;
        EXPECT_TRUE(answer.data()["list"].empty()) << page;
        // The page is clamped rather than refused: the answer is a normal empty list whose page
        // number is at most 1000000.
        EXPECT_LE(answer.data()["currentPage"].get<long long>(), 1000000) << page;
    }
}

// MARK: - Sessions

TEST_F(StandInHardeningTest, UploadedPhotosAreNotServed) {
    EXPECT_EQ(get("/static/upload/M20150310101500123456.jpg").status, 404);
}

TEST_F(StandInHardeningTest, APasswordChangeEndsTheOtherSessionsAndAResetEndsAll) {
    auto demo = server->demoAccount();
    // Two sessions of one account: the password is changed through the first, and the second must
    // end because of it.
    std::string mine = login(demo.phoneNo, demo.password), other = login(demo.phoneNo, demo.password);
    ASSERT_EQ(call("user/updatePassword", mine, {{"password", demo.password}, {"newPassword", "changed2016"}})
                  .code(),
              0);
    EXPECT_EQ(call("user/loginByToken", mine).code(), 0);
    EXPECT_EQ(call("user/loginByToken", other).code(), -4);

    // A session opened with the new password. The reset below must end it along with mine, which
    // outlived the change.
    std::string again = login(demo.phoneNo, "changed2016");
    // The reset needs a code requested with type=2; the tests ask with type=1 for other purposes.
    ASSERT_EQ(get("/api/capctha/getCapctha?&phoneNo=" + demo.phoneNo + "&type=2").code(), 0);
    Answer reset = post("user/forgetPassword", {{"phoneNo", demo.phoneNo},
                                                {"password", "reset2017"},
                                                {"capctha", *server->lastSmsCode(demo.phoneNo)}});
    ASSERT_EQ(reset.code(), 0) << reset.body;
    EXPECT_EQ(call("user/loginByToken", mine).code(), -4);
    EXPECT_EQ(call("user/loginByToken", again).code(), -4);
}

TEST_F(StandInHardeningTest, ATokenInTheQueryIsNotASession) {
    std::string token = demoToken();
    auto result =
        client->post("/api/user/loginByToken?token=" + token, "", "application/x-www-form-urlencoded");
    EXPECT_EQ(toAnswer(result).code(), -4);
    // The same token works in the body, so the refusal above is about where it was sent.
    EXPECT_EQ(call("user/loginByToken", token).code(), 0);
}

TEST_F(StandInHardeningTest, GuessingIsSlowedBySmsAndLogInLimits) {
    std::string phone = "13711112222";
    std::string ask = "/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1";
    ASSERT_EQ(get(ask).code(), 0);
    Answer tooSoon = get(ask);
    EXPECT_EQ(tooSoon.code(), 1);
    EXPECT_EQ(tooSoon.msg(), "验证码发送过于频繁，请1分钟后再试");
    // One second past the minute, so the result does not hang on how the exact limit is treated.
    server->advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(get(ask).code(), 0);

    auto demo = server->demoAccount();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            post("user/login", {{"phoneNo", demo.phoneNo}, {"password", "guess" + std::to_string(i)}}).msg(),
            "手机号或密码错误");
    // The right password after five wrong ones: it is refused too, so while the lock lasts a guess
    // learns nothing from the answer.
    Answer locked = post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}});
    EXPECT_EQ(locked.code(), 1);
    EXPECT_EQ(locked.msg(), "密码错误次数过多，请15分钟后再试");
    server->advanceClock(std::chrono::minutes(15) + std::chrono::seconds(1));
    EXPECT_EQ(post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}}).code(), 0);
}

// MARK: - HTTP

TEST_F(StandInHardeningTest, AmbiguousBodyLengthsAreRefused) {
    // Each request leaves it open where its body ends. In the first, "a=1ab" is five bytes: a
    // reader that believes the length 3 would take "ab" for the start of the next request. The
    // others combine a length with chunked encoding, name an encoding other than chunked, or give
    // a GET a body.
    const char* requests[] = {
        "POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: "
        "5\r\n\r\na=1ab",
        "POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: "
        "chunked\r\n\r\n"
        "3\r\na=1\r\n0\r\n\r\n",
        "POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n",
        "GET /api/capctha/getCapctha HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\na=1",
    };
    for (const char* request : requests) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(request));
        // status reads until the connection closes or goes quiet, so no second request is sent on
        // it.
        EXPECT_EQ(connection.status(), 400) << request;
    }
}

TEST_F(StandInHardeningTest, AFailureInsideIsAPlain500) {
    // Well-formed JSON with a number where regId should be text, so it passes the parser and fails
    // later.
    auto result =
        client->post("/control/push", secret(), R"({"regId": 5, "payload": {}})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "Internal Server Error");
    // The headers are searched as well as the body, since the text of the inner exception must not
    // appear in either.
    for (auto& [name, value] : result->headers)
        EXPECT_EQ(value.find("type_error"), std::string::npos) << name;
}

TEST_F(StandInHardeningTest, EachEndpointAnswersOnlyItsMethod) {
    EXPECT_EQ(get("/api/version/checkNew").status, 405);
    auto wrong = client->post("/api/capctha/getCapctha", "phoneNo=13755555555&type=1",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 405);
    // A 405 answer has to name the methods that would work.
    EXPECT_EQ(wrong->header("Allow"), "GET");
    EXPECT_EQ(post("version/checkNew", {}).status, 200);
}

TEST_F(StandInHardeningTest, ANoticeIdThatIsNotANumberIsCalledInvalid) {
    std::string token = demoToken();
    for (const char* path : {"noticeMsg/read", "noticeMsg/delete"}) {
        // Text that is no number gets its own message. The empty value in the next check is a
        // different case and must not be given that one.
        EXPECT_EQ(call(path, token, {{"ids", "abc"}}).msg(), "消息编号无效") << path;
        EXPECT_NE(call(path, token, {{"ids", ""}}).msg(), "消息编号无效") << path;
    }
}

TEST_F(StandInHardeningTest, AStartRemovesTheFoldersOfServersThatDied) {
    // Used when the file below cannot be read: extraction from a stream that failed to open leaves
    // the value as it was.
    long pidMax = 4194304;
    // The kernel hands out no process number above this limit, so a folder named with pidMax + 1
    // cannot belong to a living process.
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    auto stale =
        std::filesystem::temp_directory_path() / ("korvane-standin-" + std::to_string(pidMax + 1) + "-old");
    std::filesystem::create_directories(stale);
    std::ofstream(stale / "standin-ca.pem") << "old";
    // Carries the number of this test's own process, which is certainly alive, so the start must
    // leave the folder alone.
    auto living =
        std::filesystem::temp_directory_path() / ("korvane-standin-" + std::to_string(getpid()) + "-mine");
    std::filesystem::create_directories(living);
    start(StandInOptions{});
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living));
    // No server made this folder, so the test removes it itself.
    std::filesystem::remove_all(living);
}

// MARK: - Guessing codes and passwords

TEST_F(StandInHardeningTest, ANumberGetsTenCodesAndTenWrongGuessesADay) {
    auto demo = server->demoAccount();
    std::string ask = "/api/capctha/getCapctha?&phoneNo=" + demo.phoneNo + "&type=2";
    // Tries to set a new password with the given code. It succeeds only at the end of the day's
    // test, so the original password stays in force until then.
    auto reset = [&](const std::string& code) {
        return post("user/forgetPassword",
                    {{"phoneNo", demo.phoneNo}, {"password", "taken-over"}, {"capctha", code}});
    };
    // One wrong guess at each of ten codes ends the day's guessing: the last code, with
    // guesses of its own left, is refused even when right, and no eleventh code comes.
    std::string code;
    for (int i = 0; i < 10; ++i) {
        // Steps over the limit of one code a minute. Ten steps are about ten minutes, so all the
        // codes fall within one day.
        server->advanceClock(std::chrono::seconds(61));
        ASSERT_EQ(get(ask).code(), 0) << i;
        code = *server->lastSmsCode(demo.phoneNo);
        // Picks a guess that is sure to be wrong, even when the code happens to be 0000.
        EXPECT_EQ(reset(code == "0000" ? "1111" : "0000").msg(), "验证码错误或已过期");
    }
    // The right code gets the same text as a wrong one, so the answer does not reveal that it was
    // right.
    EXPECT_EQ(reset(code).msg(), "验证码错误或已过期");
    server->advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(get(ask).msg(), "今日验证码次数已用完，请明天再试");
    // The refused resets have neither changed the password nor locked the log-in.
    EXPECT_EQ(login(demo.phoneNo, demo.password).empty(), false);

    server->advanceClock(std::chrono::hours(24));
    ASSERT_EQ(get(ask).code(), 0);
    EXPECT_EQ(reset(*server->lastSmsCode(demo.phoneNo)).code(), 0);

    // Codes are capped whether or not they are guessed at.
    std::string fresh = "/api/capctha/getCapctha?&phoneNo=13766660000&type=1";
    // The clock moves in the loop's step, so it also moves after the tenth request. The eleventh
    // is then refused for the daily limit and not for coming within a minute.
    for (int i = 0; i < 10; ++i, server->advanceClock(std::chrono::seconds(61)))
        ASSERT_EQ(get(fresh).code(), 0) << i;
    EXPECT_EQ(get(fresh).msg(), "今日验证码次数已用完，请明天再试");
}

TEST_F(StandInHardeningTest, TextMessagesToAllNumbersTogetherAreRateLimited) {
    // Gives each call a number of its own, from 13766661000 upwards, so that limits per number
    // play no part.
    auto ask = [&](int i) { return get("/api/capctha/getCapctha?&phoneNo=1376666" + std::to_string(1000 + i) + "&type=1"); };
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(ask(i).code(), 0) << i;
    Answer busy = ask(30);
    EXPECT_EQ(busy.code(), 1);
    EXPECT_EQ(busy.msg(), "短信发送繁忙，请稍后再试");
    // The refused number, 13766661030 for i = 30, must have no code stored.
    EXPECT_FALSE(server->lastSmsCode("13766661030"));
    server->advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(ask(30).code(), 0);
}

TEST_F(StandInHardeningTest, EveryWayOfGuessingAPasswordLocksTheSameWay) {
    auto demo = server->demoAccount();
    // One way to try a password, with the text a wrong one gets. The attempts capture local
    // variables by reference, so the cases must not outlive the test.
    struct Case {
        const char* name;
        std::function<Answer(const std::string& password)> attempt;
        const char* wrongText;
    };
    std::string token = demoToken();
    Case cases[] = {
        {"log-in of an account",
         [&](const std::string& password) { return post("user/login", {{"phoneNo", demo.phoneNo}, {"password", password}}); },
         "手机号或密码错误"},
        {"log-in of a number without an account",
         [&](const std::string& password) { return post("user/login", {{"phoneNo", "13799990000"}, {"password", password}}); },
         "手机号或密码错误"},
        {"password change",
         [&](const std::string& password) {
             return call("user/updatePassword", token, {{"password", password}, {"newPassword", "changed2016"}});
         },
         "原密码错误"},
    };
    for (auto& one : cases) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(one.attempt("guess" + std::to_string(i)).msg(), one.wrongText) << one.name << i;
        // The sixth try uses the account's real password. For the number without an account the
        // answer is the same, so the lock does not tell which numbers are registered.
        EXPECT_EQ(one.attempt(demo.password).msg(), "密码错误次数过多，请15分钟后再试") << one.name;
        // Lets the lock run out before the next case: the first and the third guess at the same
        // account.
        server->advanceClock(std::chrono::minutes(15) + std::chrono::seconds(1));
    }
    // Wrong passwords at a change count toward the log-in's lock-out.
    for (int i = 0; i < 4; ++i)
        cases[2].attempt("guess");
    // Four wrong passwords at the change and this one make five. The fifth still gets the ordinary
    // text; the lock shows from the sixth try on, even with the right password.
    EXPECT_EQ(cases[0].attempt("guess").msg(), "手机号或密码错误");
    EXPECT_EQ(cases[0].attempt(demo.password).msg(), "密码错误次数过多，请15分钟后再试");
}

TEST_F(StandInHardeningTest, SecretsAreReadFromTheBodyOnly) {
    auto demo = server->demoAccount();
    std::string token = demoToken();
    ASSERT_EQ(get("/api/capctha/getCapctha?&phoneNo=" + demo.phoneNo + "&type=2").code(), 0);
    std::string code = *server->lastSmsCode(demo.phoneNo);
    struct Case {
        std::string path, query;
        StandInFields body;
        const char* refusal;
    };
    // Each row puts at least one secret in the query, and the refusal is the one for a value that
    // is absent or wrong. In the first five rows the query values are the real ones, so a server
    // that read them would let the call succeed.
    Case cases[] = {
        {"user/login", "password=" + demo.password, {{"phoneNo", demo.phoneNo}}, "手机号或密码错误"},
        {"user/updatePassword", "password=" + demo.password + "&newPassword=changed2016", {{"token", token}},
         "原密码错误"},
        {"user/updatePassword", "newPassword=changed2016", {{"password", demo.password}, {"token", token}},
         "密码长度不能少于6位"},
        {"user/forgetPassword", "password=reset2017&capctha=" + code, {{"phoneNo", demo.phoneNo}},
         "密码长度不能少于6位"},
        {"user/forgetPassword", "capctha=" + code, {{"phoneNo", demo.phoneNo}, {"password", "reset2017"}},
         "验证码错误或已过期"},
        {"user/register", "password=secret1&capctha=0000", {{"phoneNo", "13712345678"}}, "密码长度不能少于6位"},
    };
    for (auto& one : cases) {
        auto result = client->post("/api/" + one.path + "?" + one.query, formBody(one.body),
                                   "application/x-www-form-urlencoded");
        EXPECT_EQ(toAnswer(result).msg(), one.refusal) << one.path << "?" << one.query;
    }
    // The old password still works, so none of the calls changed it. Only the first two rows are
    // answered as wrong passwords, fewer than the five that lock the account.
    EXPECT_EQ(login(demo.phoneNo, demo.password).empty(), false);
}

// MARK: - Memory

TEST_F(StandInHardeningTest, HeadsAreLimitedInLinesAndBytes) {
    struct Case {
        const char* name;
        size_t lines, lineBytes;
        int status;
    };
    // The lines include "Connection: close". In the third case the 17 filler lines of 4014 bytes
    // or more come to over 68000 bytes, past 65536, while 18 lines are far below the limit on
    // their number.
    Case cases[] = {
        {"99 header lines", 99, 20, 200},
        {"100 header lines", 100, 20, 431},
        {"over 64 KB in lines of 4 KB", 18, 4000, 431},
        {"a line over the library's own limit", 2, 9000, 400},
    };
    for (auto& one : cases) {
        RawConnection connection(server->port());
        std::string head = "GET /static/report/anim.gif HTTP/1.1\r\n";
        head += "Connection: close\r\n";
        // Starts at 1 because "Connection: close" is already the first line.
        for (size_t i = 1; i < one.lines; ++i)
            head += "X-Filler-" + std::to_string(i) + ": " + std::string(one.lineBytes, 'f') + "\r\n";
        ASSERT_TRUE(connection.send(head + "\r\n"));
        EXPECT_EQ(connection.status(), one.status) << one.name;
    }
    EXPECT_EQ(get("/static/report/anim.gif").status, 200);
}

TEST(StandInRecorderTest, CountsArrivalsForABoundedNumberOfPaths) {
    // The third number limits how many different paths are counted. Recording is never turned on
    // here, as the counts do not depend on it.
    StandInRecorder recorder({5, 8 * 1024, 3});
    // /d is the fourth path and finds no place. The second /a still counts, because that path has
    // one already.
    for (const char* path : {"/a", "/b", "/c", "/d", "/a"}) {
        ReceivedRequest request;
        request.path = path;
        recorder.record(request);
    }
    EXPECT_TRUE(recorder.waitForArrivals("/a", 2, std::chrono::milliseconds(0)));
    EXPECT_TRUE(recorder.waitForArrivals("/c", 1, std::chrono::milliseconds(0)));
    EXPECT_FALSE(recorder.waitForArrivals("/d", 1, std::chrono::milliseconds(0)));
    // Clearing frees the places too, so /d can be counted afterwards.
    recorder.clear();
    ReceivedRequest request;
    request.path = "/d";
    recorder.record(request);
    EXPECT_TRUE(recorder.waitForArrivals("/d", 1, std::chrono::milliseconds(0)));
}

// MARK: - Slow and many clients

TEST_F(StandInHardeningTest, SlowAndIdleClientsHoldNoWorker) {
    StandInOptions options;
    // Long enough that none of them is cut off while the call below is served.
    options.headArrivalLimit = std::chrono::seconds(60);
    options.requestArrivalLimit = std::chrono::seconds(60);
    start(options);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        // Ends inside a header value, so the head stays unfinished until the test completes it.
        ASSERT_TRUE(slow.back()->send("GET /static/report/anim.gif HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    }
    // Kept-alive connections that had their answer and send nothing more.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 32; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server->port()));
        // HTTP/1.1 keeps a connection open unless told otherwise, so each one stays idle after its
        // answer.
        ASSERT_TRUE(idle.back()->send("GET /static/report/1.jpg HTTP/1.1\r\nHost: x\r\n\r\n"));
    }
    ASSERT_TRUE(server->waitForReceived("/static/report/1.jpg", 32, std::chrono::seconds(10)));
    client->setReadTimeout(std::chrono::seconds(5));
    // 96 connections are open at this point, and the call must still be answered within the
    // client's five seconds.
    EXPECT_EQ(post("version/checkNew", {{"appVersion", "1.0"}}).code(), 0);
    // The slow ones still wait, and are served once their heads end.
    ASSERT_TRUE(slow.front()->send("1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(slow.front()->status(), 200);
}

TEST_F(StandInHardeningTest, SlowBodiesLeaveAShareOfTheWorkers) {
    StandInOptions options;
    // With a minute to arrive and no minimum rate, neither rule can close a connection within the
    // 20 seconds below, so a close comes from the share of workers.
    options.requestArrivalLimit = std::chrono::seconds(60);
    options.minimumBodyRate = 0;
    start(options);
    // As many bodies as there are workers, each stalled after its first bytes.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        // The head is complete and announces 1000 bytes, of which 12 are sent, so whoever reads
        // the body has to wait for the rest.
        ASSERT_TRUE(slow.back()->send("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\n"
                                      "Content-Type: application/x-www-form-urlencoded\r\n"
                                      "Content-Length: 1000\r\n\r\nappVersion=1"));
    }
    // Those past three in four of the workers are turned away as soon as a worker reads
    // them; under load that is not at once, so they are waited for.
    int refused = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (refused < 4 && std::chrono::steady_clock::now() < deadline) {
        // Counted afresh in each round, because a closed connection reports itself closed every
        // time it is asked; adding up over the rounds would count it more than once.
        refused = 0;
        for (auto& one : slow)
            refused += one->waitClosed(std::chrono::milliseconds(10)) ? 1 : 0;
    }
    // Three in four of 16 workers are 12, which leaves 4 of the 16 bodies to be refused.
    EXPECT_GE(refused, 4);
    // A request that arrives whole is answered by the workers left.
    RawConnection whole(server->port());
    ASSERT_TRUE(whole.send("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: 14\r\n\r\nappVersion=1.0"));
    EXPECT_EQ(whole.status(), 200);
}

TEST_F(StandInHardeningTest, ASlowHeadOrBodyIsCutOff) {
    // Each case makes one limit tight and leaves the others at a minute or at zero, so a cut can
    // be put down to the limit the case is named for.
    struct Case {
        const char* name;
        std::chrono::milliseconds head, arrival;
        size_t minimumRate;
        bool headEnds;
    };
    using std::chrono::milliseconds;
    Case cases[] = {
        {"a head past its limit", milliseconds(300), milliseconds(60000), 0, false},
        {"a fed body past the arrival limit", milliseconds(60000), milliseconds(500), 0, true},
        {"a body below the minimum rate", milliseconds(60000), milliseconds(60000), 1024 * 1024, true},
    };
    for (auto& one : cases) {
        StandInOptions options;
        options.headArrivalLimit = one.head;
        options.requestArrivalLimit = one.arrival;
        options.minimumBodyRate = one.minimumRate;
        start(options);
        RawConnection connection(server->port());
        // The empty line that ends the head is missing here and follows only in the cases that
        // test the body.
        ASSERT_TRUE(connection.send("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nContent-Length: 16000000\r\n"));
        if (one.headEnds) {
            ASSERT_TRUE(connection.send("\r\n"));
        }
        // Fed a little at a time until the server gives up on it, for at most 20 s.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool cut = false;
        while (!cut && std::chrono::steady_clock::now() < limit) {
            // Each round sends 512 bytes and then waits up to 50 ms, about 10 KB a second: far
            // below the 1 MB a second of the third case, and far too little to complete the
            // 16000000 bytes in 20 seconds. A failed send means the server has closed the
            // connection, so it counts as a cut.
            if (one.headEnds && !connection.send(std::string(512, 'a')))
                cut = true;
            else
                cut = connection.waitClosed(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(cut) << one.name;
    }
}

TEST_F(StandInHardeningTest, ADeclaredBodyOverTheLimitIsRefusedFromItsHead) {
    // With "Expect: 100-continue" a client waits for permission before it sends the body. The
    // server must answer 413 there at once; an interim 100 would be read as the status and fail
    // the check.
    for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
        RawConnection connection(server->port());
        // No byte of the body is sent, so the refusal can rest only on the announced length.
        ASSERT_TRUE(connection.send(std::string("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\n") + expect +
                                    "Content-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: 100000000000\r\n\r\n"));
        EXPECT_EQ(connection.status(), 413) << expect;
    }
    EXPECT_TRUE(server->received("version/checkNew").empty());
}

TEST_F(StandInHardeningTest, SixtyFourConcurrentClientsAreAllServed) {
    // Atomic, because 64 threads add to them.
    std::atomic<int> answered{0}, failed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 64; ++i)
        clients.emplace_back([&] {
            for (int j = 0; j < 32; ++j) {
                // A new connection for every request, as many clients at once would make.
                HttpTestClient one("127.0.0.1", server->port());
                auto result = one.get("/static/report/anim.gif");
                (result && result->status == 200 ? answered : failed)++;
            }
        });
    // The threads use local variables by reference, so they must all end before the totals are
    // read and the test returns.
    for (auto& thread : clients)
        thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(answered, 64 * 32);
}

TEST_F(StandInHardeningTest, ReportPhotoNumbersAreReadWithinRange) {
    struct Case {
        const char* path;
        int status;
    };
    // 2147483647 is the largest 32-bit signed integer and is still served; one more is a 404 and
    // must not wrap to a negative number. The last number does not fit in 64 bits either.
    Case cases[] = {
        {"/static/report/1.jpg", 200},
        {"/static/report/2147483647_s.jpg", 200},
        {"/static/report/2147483648.jpg", 404},
        {"/static/report/99999999999999999999999999999999.jpg", 404},
    };
    for (auto& one : cases)
        EXPECT_EQ(get(one.path).status, one.status) << one.path;
}
