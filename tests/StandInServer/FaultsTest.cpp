/*
 * Sets one fault at a time with failNext, sends a request to the path it names, and checks the
 * broken answer and then the normal one. Where the test must act while a request is still open, a
 * second client sends it from another thread. Those tests keep a fixed order: set the fault, start
 * the request, wait until the server has recorded it, let it go, then collect the result. The last
 * test listens through the requestReceived option and shares what it hears under a mutex.
 */
#include "tests/StandInServer/StandInTestClient.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace standin_test;

class StandInFaultsTest : public ServerTest {
  protected:
    Answer checkVersion() { return post("version/checkNew", {{"appType", "iOS"}, {"appVersion", "1.0.0"}}); }

    // Sends the request from another thread with its own client, because the fixture's client
    // would block the test before it could release the request. The port is copied first, so the
    // thread never touches the server pointer, which a test may reset meanwhile.
    std::future<HttpResult> checkVersionLater() {
        int port = server->port();
        return std::async(std::launch::async, [port] {
            HttpTestClient other("127.0.0.1", port);
            // Longer than the ten seconds the tests allow for the arrival, so the client does not
            // give up first. It also bounds a failing test, since the future of std::async waits
            // for its task when destroyed.
            other.setReadTimeout(std::chrono::seconds(30));
            return other.post("/api/version/checkNew", "appVersion=1.0.0",
                              "application/x-www-form-urlencoded");
        });
    }

    void expectNormal() {
        Answer normal = checkVersion();
        EXPECT_EQ(normal.status, 200);
        EXPECT_EQ(normal.code(), 0) << "the fault applies once";
        EXPECT_TRUE(normal.data().contains("appVersion"));
    }
};

TEST_F(StandInFaultsTest, EachAnswerFaultAppliesOnceThenClears) {
    using Kind = StandInFault::Kind;
    // One fault with the check for its answer. The body matters to CustomEnvelope, which must send
    // it back unchanged; the other cases leave it empty.
    struct Case {
        Kind kind;
        std::string body;
        std::function<void(const Answer&)> check;
    } cases[] = {
        {Kind::NotJson, "", [](const Answer& a) { EXPECT_TRUE(a.json.is_discarded()) << a.body; }},
        {Kind::Html500, "",
         [](const Answer& a) {
             EXPECT_EQ(a.status, 500);
             EXPECT_NE(a.body.find("<html>"), std::string::npos);
         }},
        {Kind::JsonArray, "", [](const Answer& a) { EXPECT_TRUE(a.json.is_array()); }},
        {Kind::SessionExpired, "",
         [](const Answer& a) {
             EXPECT_EQ(a.code(), -4);
             EXPECT_EQ(a.msg(), "token无效或失效");
         }},
        {Kind::MsgFalse, "",
         [](const Answer& a) {
             EXPECT_EQ(a.code(), 0);
             EXPECT_EQ(a.msg(), "false");
             EXPECT_FALSE(a.json.contains("data"));
         }},
        {Kind::CustomEnvelope, R"({"code":"0","msg":"true","data":{"x":1}})",
         [](const Answer& a) { EXPECT_EQ(a.body, R"({"code":"0","msg":"true","data":{"x":1}})"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        server->failNext("version/checkNew", {c.kind, c.body, {}});
        // Sent while the fault is pending: a request to another path must neither suffer the fault
        // nor use it up.
        EXPECT_EQ(post("user/login", {{"phoneNo", "1"}, {"password", "2"}}).code(), 1)
            << "other paths are untouched";
        Answer faulty = checkVersion();
        EXPECT_EQ(faulty.status == 200 || faulty.status == 500, true);
        c.check(faulty);
        expectNormal();
    }
    // Six cases with two requests each, the faulty one and the one in expectNormal, make 12. The
    // log-ins have a path of their own.
    EXPECT_EQ(server->received("version/checkNew").size(), 12u) << "faulty requests are recorded too";
}

TEST_F(StandInFaultsTest, DelayAnswersNormallyOnceReleased) {
    // A minute is longer than the client's 30-second read timeout, so a proper answer can only
    // come from the release.
    server->failNext("version/checkNew", {StandInFault::Kind::Delay, "", std::chrono::minutes(1)});
    auto pending = checkVersionLater();
    ASSERT_TRUE(server->waitForReceived("version/checkNew", 1, std::chrono::seconds(10)));
    server->releaseHeld();
    HttpResult result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(StandInJson::parse(result->body)["code"], 0);

    // A short delay passes inside the server; the test itself never waits on a clock.
    server->failNext("version/checkNew", {StandInFault::Kind::Delay, "", std::chrono::milliseconds(20)});
    // Here the call inside expectNormal is itself the delayed one: a delay changes when the answer
    // comes, not what it says.
    expectNormal();
}

TEST_F(StandInFaultsTest, CloseMidBodyCutsTheAnswerShort) {
    server->failNext("version/checkNew", {StandInFault::Kind::CloseMidBody, "", {}});
    auto result =
        client->post("/api/version/checkNew", "appVersion=1.0.0", "application/x-www-form-urlencoded");
    EXPECT_FALSE(result) << "the announced length never arrives";
    expectNormal();
}

TEST_F(StandInFaultsTest, NoAnswerClosesTheConnectionWithoutAReply) {
    server->failNext("version/checkNew", {StandInFault::Kind::NoAnswer, "", {}});
    auto pending = checkVersionLater();
    ASSERT_TRUE(server->waitForReceived("version/checkNew", 1, std::chrono::seconds(10)));
    server->releaseHeld();
    EXPECT_FALSE(pending.get());
    expectNormal();
}

TEST_F(StandInFaultsTest, StoppingTheServerLetsHeldRequestsGo) {
    server->failNext("version/checkNew", {StandInFault::Kind::NoAnswer, "", {}});
    auto pending = checkVersionLater();
    ASSERT_TRUE(server->waitForReceived("version/checkNew", 1, std::chrono::seconds(10)));
    // Destroys the server while the request is still held. The thread has its own copy of the
    // port, so it can finish without the server object.
    server.reset();
    EXPECT_FALSE(pending.get());
}

TEST_F(StandInFaultsTest, StaticContentCanFailToo) {
    // Static content is named by its full path, while the API faults above leave out "/api/".
    server->failNext("/static/report/1.jpg", {StandInFault::Kind::Html500, "", {}});
    EXPECT_EQ(get("/static/report/1.jpg").status, 500);
    EXPECT_EQ(get("/static/report/1.jpg").status, 200);
}

TEST_F(StandInFaultsTest, TheReceivedHookRunsForEachRequestOnceRecordedAndBeforeItsAnswer) {
    // What the hook has heard. It is written while the server handles a request and read by the
    // test, so both sides take the mutex.
    struct Heard {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> paths;
        std::vector<size_t> recordedBefore;

        // The paths heard once there are `count` of them (fewer after ten seconds).
        std::vector<std::string> waitFor(size_t count) {
            // The lock is held until the list has been copied, so the caller gets a snapshot that
            // later requests cannot change.
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return paths.size() >= count; });
            return paths;
        }
    };
    // Shared, because the callback keeps its own reference and the fixture's server can outlive
    // this test body.
    auto heard = std::make_shared<Heard>();
    StandInOptions options;
    // Captures this rather than a server, so that the pointer is read when the hook runs and leads
    // to the server begun by start below.
    options.requestReceived = [this, heard](const ReceivedRequest& request) {
        std::lock_guard lock(heard->mutex);
        heard->paths.push_back(request.path);
        heard->recordedBefore.push_back(server->received(request.path).size());
        heard->changed.notify_all();
    };
    start(options);

    expectNormal();
    // A request held without an answer is heard while it waits.
    server->failNext("version/checkNew", {StandInFault::Kind::NoAnswer, "", {}});
    auto pending = checkVersionLater();
    // The second path is heard before releaseHeld is called, which shows that the hook does not
    // wait for the answer.
    EXPECT_EQ(heard->waitFor(2),
              (std::vector<std::string>{"/api/version/checkNew", "/api/version/checkNew"}));
    server->releaseHeld();
    pending.get();
    EXPECT_EQ(get("/push/messages?regId=r1").status, 200);
    auto paths = heard->waitFor(3);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[2], "/push/messages");
    std::lock_guard lock(heard->mutex);
    // The first checkNew request finds itself recorded (1), the second finds both (2), and
    // /push/messages finds its own (1). Run before the recording, the hook would have seen 0, 1
    // and 0.
    EXPECT_EQ(heard->recordedBefore, (std::vector<size_t>{1, 2, 1})) << "the hook runs after the recording";
}
