// The stand-in server on a shared machine: hostile or careless input on loopback must
// neither crash it, nor stop it serving others, nor hand out what it keeps.
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInRecorder.h"
#include "tests/StandInServer/StandInTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

using namespace standin_test;

namespace {

// A plain TCP connection to the server, for requests no HTTP client would send.
class RawConnection {
  public:
    explicit RawConnection(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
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
        while ((n = recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
        return answer;
    }
    // The status code of the first answer, 0 when there was none.
    int status() {
        std::string answer = readAll();
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

    bool connected = false;

  private:
    int m_fd;
};

std::string nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

class StandInHardeningTest : public ServerTest {
  protected:
    HttpHeaders secret() const { return {{StandInServer::kControlSecretHeader, server->controlSecret()}}; }
    Answer control(const std::string& path, const std::string& body) {
        return toAnswer(client->post("/control/" + path, secret(), body, "application/json"));
    }
};

// MARK: - The control interface

TEST_F(StandInHardeningTest, ControlRoutesAnswerOnlyTheSecret) {
    get("/api/capctha/getCapctha?&phoneNo=13755555555&type=1");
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
    StandInServer other(StandInOptions{});
    EXPECT_NE(other.controlSecret(), server->controlSecret());
    EXPECT_GE(server->controlSecret().size(), 32u);
}

TEST_F(StandInHardeningTest, PasswordsAreNeverRecordedAndTheRecorderStartsOff) {
    auto demo = server->demoAccount();
    login(demo.phoneNo, demo.password);
    auto request = server->lastReceived("user/login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("password"), server->passwordMark(demo.password));
    EXPECT_NE(server->passwordMark(demo.password), server->passwordMark("other"));
    EXPECT_EQ(request->body.find(demo.password), std::string::npos) << request->body;
    EXPECT_NE(request->body.find("phoneNo=" + demo.phoneNo), std::string::npos) << request->body;
    std::string shown = client->get("/control/received?path=user/login", secret())->body;
    EXPECT_EQ(shown.find(demo.password), std::string::npos);
    EXPECT_EQ(shown.find(StandInCrypto::base64Encode("password=" + demo.password)), std::string::npos);

    StandInOptions options;
    options.console = [](const std::string&) {};
    StandInServer quiet(options);
    HttpTestClient quietClient("127.0.0.1", quiet.port());
    quietClient.post("/api/user/login", formBody({{"phoneNo", demo.phoneNo}, {"password", demo.password}}),
                     "application/x-www-form-urlencoded");
    EXPECT_TRUE(quiet.received("user/login").empty());
    EXPECT_TRUE(quiet.waitForReceived("user/login", 1, std::chrono::milliseconds(0)));
}

// MARK: - Order numbers

TEST_F(StandInHardeningTest, TenThousandRechargeOrdersOfTwoUsersAreAllDistinct) {
    auto demo = server->demoAccount();
    std::string tokens[] = {login(demo.phoneNo, demo.password), login("13900139000", "second2015")};
    const auto* prePay = StandInApplication::endpoint("payment/prePay");
    std::set<std::string> numbers;
    for (int i = 0; i < 10000; ++i) {
        ReceivedRequest request;
        request.method = "POST";
        request.fields = {{"money", "30"}, {"type", i % 4 < 2 ? "1" : "2"}, {"token", tokens[i % 2]}};
        ApiAnswer answer = server->application().call(*prePay, request);
        ASSERT_EQ(answer.code, 0);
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
    EXPECT_EQ(control("push", R"({"regId": "r1", "payload": )" + nested(20) + "}").status, 200);
    EXPECT_EQ(get("/push/messages?regId=r1").json["messages"].size(), 1u);
}

TEST_F(StandInHardeningTest, BodiesAreLimitedWhateverTheirEncoding) {
    // 17 MB sent chunked: refused once the limit passes, not kept.
    RawConnection chunked(server->port());
    std::string chunk(1024 * 1024, 'a');
    std::string head = "POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    bool sent = chunked.send(head);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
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
        EXPECT_EQ(result->status, parts <= 100 ? 200 : 413) << parts;
    }
}

TEST(StandInRecorderTest, KeepsWithinItsBoundsAndFreesWhatItClears) {
    StandInRecorder recorder({5, 8 * 1024});
    recorder.setEnabled(true);
    for (int i = 0; i < 20; ++i) {
        ReceivedRequest request;
        request.path = "/api/a/b";
        request.body = std::string(1500, 'x');
        recorder.record(request);
        EXPECT_LE(recorder.keptRequests(), 5u);
        EXPECT_LE(recorder.keptBytes(), 8u * 1024);
    }
    EXPECT_GE(recorder.keptRequests(), 1u);
    ReceivedRequest huge;
    huge.path = "/api/a/c";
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
        ASSERT_TRUE(stalled.back()->send("POST /api/version/checkNew HTTP/1.1\r\nHost: x\r\nContent-Le"));
    }
    client->setReadTimeout(std::chrono::seconds(3));
    EXPECT_EQ(post("version/checkNew", {{"appVersion", "1.0"}}).code(), 0);
    // A stalled request is cut off once its time to arrive is up, well before the
    // library's five seconds per read.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(stalled.front()->status(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

// MARK: - Numbers read from requests

TEST_F(StandInHardeningTest, NumbersFromRequestsAreValidatedOrClamped) {
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": 1e300})").status, 400);
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": -5})").status, 400);
    EXPECT_EQ(control("fault", R"({"path": "/api/a/b", "kind": "delay", "delayMs": 250})").status, 200);
    for (const char* seconds : {"10000000000", "-10000000000", "18446744073709551615", "1e300"})
        EXPECT_EQ(control("clock/advance", std::string(R"({"seconds": )") + seconds + "}").status, 400)
            << seconds;
    server->advanceClock(std::chrono::seconds(std::numeric_limits<long long>::max()));
    EXPECT_GT(server->application().now(), std::chrono::system_clock::now());

    std::string token = demoToken();
    for (const char* page : {"99999999999999999", "922337203685477580", "99999999999999999999999"}) {
        Answer answer = call("recharge/history", token, {{"page", page}});
        EXPECT_EQ(answer.code(), 0) << page;
        EXPECT_TRUE(answer.data()["list"].empty()) << page;
        EXPECT_LE(answer.data()["currentPage"].get<long long>(), 1000000) << page;
    }
}

// MARK: - Sessions

TEST_F(StandInHardeningTest, UploadedPhotosAreNotServed) {
    EXPECT_EQ(get("/static/upload/M20150310101500123456.jpg").status, 404);
}

TEST_F(StandInHardeningTest, APasswordChangeEndsTheOtherSessionsAndAResetEndsAll) {
    auto demo = server->demoAccount();
    std::string mine = login(demo.phoneNo, demo.password), other = login(demo.phoneNo, demo.password);
    ASSERT_EQ(call("user/updatePassword", mine, {{"password", demo.password}, {"newPassword", "changed2016"}})
                  .code(),
              0);
    EXPECT_EQ(call("user/loginByToken", mine).code(), 0);
    EXPECT_EQ(call("user/loginByToken", other).code(), -4);

    std::string again = login(demo.phoneNo, "changed2016");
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
    EXPECT_EQ(call("user/loginByToken", token).code(), 0);
}

TEST_F(StandInHardeningTest, GuessingIsSlowedBySmsAndLogInLimits) {
    std::string phone = "13711112222";
    std::string ask = "/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1";
    ASSERT_EQ(get(ask).code(), 0);
    Answer tooSoon = get(ask);
    EXPECT_EQ(tooSoon.code(), 1);
    EXPECT_EQ(tooSoon.msg(), "验证码发送过于频繁，请1分钟后再试");
    server->advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(get(ask).code(), 0);

    auto demo = server->demoAccount();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            post("user/login", {{"phoneNo", demo.phoneNo}, {"password", "guess" + std::to_string(i)}}).msg(),
            "手机号或密码错误");
    Answer locked = post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}});
    EXPECT_EQ(locked.code(), 1);
    EXPECT_EQ(locked.msg(), "密码错误次数过多，请15分钟后再试");
    server->advanceClock(std::chrono::minutes(15) + std::chrono::seconds(1));
    EXPECT_EQ(post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}}).code(), 0);
}

// MARK: - HTTP

TEST_F(StandInHardeningTest, AmbiguousBodyLengthsAreRefused) {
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
        EXPECT_EQ(connection.status(), 400) << request;
    }
}

TEST_F(StandInHardeningTest, AFailureInsideIsAPlain500) {
    auto result =
        client->post("/control/push", secret(), R"({"regId": 5, "payload": {}})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "Internal Server Error");
    for (auto& [name, value] : result->headers)
        EXPECT_EQ(value.find("type_error"), std::string::npos) << name;
}

TEST_F(StandInHardeningTest, EachEndpointAnswersOnlyItsMethod) {
    EXPECT_EQ(get("/api/version/checkNew").status, 405);
    auto wrong = client->post("/api/capctha/getCapctha", "phoneNo=13755555555&type=1",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 405);
    EXPECT_EQ(wrong->header("Allow"), "GET");
    EXPECT_EQ(post("version/checkNew", {}).status, 200);
}

TEST_F(StandInHardeningTest, ANoticeIdThatIsNotANumberIsCalledInvalid) {
    std::string token = demoToken();
    for (const char* path : {"noticeMsg/read", "noticeMsg/delete"}) {
        EXPECT_EQ(call(path, token, {{"ids", "abc"}}).msg(), "消息编号无效") << path;
        EXPECT_NE(call(path, token, {{"ids", ""}}).msg(), "消息编号无效") << path;
    }
}

TEST_F(StandInHardeningTest, AStartRemovesTheFoldersOfServersThatDied) {
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    auto stale =
        std::filesystem::temp_directory_path() / ("korvane-standin-" + std::to_string(pidMax + 1) + "-old");
    std::filesystem::create_directories(stale);
    std::ofstream(stale / "standin-ca.pem") << "old";
    auto living =
        std::filesystem::temp_directory_path() / ("korvane-standin-" + std::to_string(getpid()) + "-mine");
    std::filesystem::create_directories(living);
    start(StandInOptions{});
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living));
    std::filesystem::remove_all(living);
}
