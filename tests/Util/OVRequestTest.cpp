/*
 * Runs requests against a local test server and checks how the shared manager queues them, what
 * cancelling does, who hears of a completion, and how parameters are encoded. The queue tests ask
 * for "/held", whose answers stay back until releaseHeld lets them go, so a test decides when a
 * running request ends. Asynchronous tests start their requests, turn the main run loop until a
 * counter reaches the expected value, and only then read the manager's running count and queue.
 * Tests that use startSync or its variants need no such wait.
 */
#include "Util/OVRequest.h"
#include "Platform/Core/RunLoop.h"
#include "Util/OVRequestManager.h"
#include "tests/Support/FaultyHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The manager is the process-wide one, while the server is built anew with the fixture for each
// test, which is why requestCount() can be compared with exact numbers.
class OVRequestTest : public ::testing::Test {
  protected:
    // Lets go of answers still held, up to 100, while the server exists: TearDown runs before the
    // fixture's members are destroyed.
    void TearDown() override { server.releaseHeld(100); }

    // A request whose completion counts into `ended`.
    std::shared_ptr<OVRequest> counted(const std::string& path, int& ended) {
        auto request = OVRequest::create(server.url(path));
        // The block holds a reference to the caller's counter, so that counter must outlive the
        // completion. A cancelled request does not count, as the cancelling tests rely on.
        request->setCompleteBlock([&ended](OVRequest&, const std::optional<Error>&) { ++ended; });
        return request;
    }
    // Gives up at the limit of 10 and returns false, so a lost completion fails the ASSERT around
    // it instead of hanging the run.
    bool runUntil(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 10); }

    OVRequestManager& manager = OVRequestManager::shared();
    FaultyHttpServer server;
};

TEST_F(OVRequestTest, SixQueuedRequestsRunFiveAtATime) {
    int ended = 0;
    std::vector<std::shared_ptr<OVRequest>> requests;
    // Six is one more than the five places: requests 0 to 4 load at once and request 5 waits.
    for (int i = 0; i < 6; ++i) {
        requests.push_back(counted("/held", ended));
        requests.back()->start();
    }
    EXPECT_EQ(manager.concurrence(), 5);
    // The queue holds running and waiting requests alike, 5 + 1 = 6, while concurrence() counts
    // only the running ones.
    EXPECT_EQ(manager.queue().size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(requests[i]->isLoading());
    EXPECT_FALSE(requests[5]->isLoading());
    // isLoading() turns true before the server has the request, so wait until five answers are
    // really held; only then does releasing one have a certain effect.
    ASSERT_TRUE(runUntil([&] { return server.heldCount() == 5; }));

    server.releaseHeld(1);
    // One answer goes out and the sixth request takes the free place: 5 - 1 + 1 = 5 held. The held
    // count was 5 before the release too, so ended == 1 is what shows the change has happened.
    ASSERT_TRUE(runUntil([&] { return ended == 1 && server.heldCount() == 5; }));
    EXPECT_TRUE(requests[5]->isLoading());
    EXPECT_EQ(manager.concurrence(), 5);

    server.releaseHeld(5);
    ASSERT_TRUE(runUntil([&] { return ended == 6; }));
    EXPECT_EQ(manager.concurrence(), 0);
    EXPECT_TRUE(manager.queue().empty());
}

TEST_F(OVRequestTest, CancellingWaitingRequestsTwiceOrRunningSyncNeverFreesAPlace) {
    manager.setMaxConcurrence(2);
    int ended = 0;
    auto first = counted("/held", ended), second = counted("/held", ended);
    auto waiting = counted("/held", ended), cancelled = counted("/held", ended);
    // The start order decides the roles: with two places, first and second run, then cancelled and
    // waiting queue up in that order.
    for (auto& request : {first, second, cancelled, waiting})
        request->start();
    ASSERT_EQ(manager.concurrence(), 2);

    // This request holds no place, so cancelling it, even twice, must leave the running count
    // alone. Cancelling first twice gives back one place, which waiting takes: 2 - 1 + 1 = 2.
    cancelled->cancel();
    cancelled->cancel();
    first->cancel();
    first->cancel();
    EXPECT_EQ(manager.concurrence(), 2);
    EXPECT_TRUE(waiting->isLoading());
    EXPECT_FALSE(cancelled->isLoading());

    auto sync = counted("/ok", ended);
    sync->startSync();
    // Only the synchronous request has ended by now; the cancelled ones did not run their blocks.
    // It also ran while both places were taken, so it neither waits for a place nor counts as one.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(manager.concurrence(), 2);

    // Three covers second, waiting and the cancelled first, should the server still hold its
    // answer. The blocks of second and waiting bring ended from 1 to 3.
    server.releaseHeld(3);
    ASSERT_TRUE(runUntil([&] { return ended == 3; }));
    EXPECT_EQ(manager.concurrence(), 0);
    EXPECT_FALSE(cancelled->isLoading());
}

TEST_F(OVRequestTest, RequestCancelledWhileWaitingNeverStarts) {
    manager.setMaxConcurrence(1);
    int ended = 0;
    auto running = counted("/held", ended), waiting = counted("/ok", ended);
    running->start();
    waiting->start();
    waiting->cancel();
    server.releaseHeld(1);
    ASSERT_TRUE(runUntil([&] { return ended == 1; }));
    // The one request is the running one. Had the cancelled request been sent, "/ok" would have
    // made this 2.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(manager.queue().empty());
}

TEST_F(OVRequestTest, DelegateThatTakesTheCompletionKeepsTheBlockFromRunning) {
    struct Taker : OVRequestDelegate {
        bool takes = true;
        int starts = 0, completions = 0;
        void onRequestStart(OVRequest&) override { ++starts; }
        // Returning true tells the request that the completion has been dealt with, and its block
        // is then skipped; false lets the block run as well.
        bool onRequestComplete(OVRequest&, const std::optional<Error>&) override {
            ++completions;
            return takes;
        }
    };
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes);
        auto delegate = std::make_shared<Taker>();
        delegate->takes = takes;
        int blocks = 0;
        auto request = OVRequest::create(server.url("/ok"));
        request->setCompleteBlock([&](OVRequest&, const std::optional<Error>&) { ++blocks; });
        request->setMark(42);
        // Starting with a delegate returns the request's mark, so a caller can tell its requests
        // apart.
        EXPECT_EQ(request->startGetWithDelegate(delegate), 42);
        ASSERT_TRUE(runUntil([&] { return delegate->completions == 1; }));
        EXPECT_EQ(delegate->starts, 1);
        EXPECT_EQ(blocks, takes ? 0 : 1);
    }
}

TEST_F(OVRequestTest, GetPairsAreAppendedOnceAndEncoded) {
    struct Case {
        const char* url;
        std::vector<std::pair<std::string, Value>> pairs;
        const char* expected;
    };
    // In turn: a repeated pair is added once, a URL that has a query is continued with "&",
    // reserved characters are percent-encoded, and an empty array gives a name with an empty
    // value.
    const Case cases[] = {
        {"http://h/p", {{"a", Value(1)}, {"a", Value(1)}}, "http://h/p?a=1"},
        {"http://h/p?x=0", {{"b", Value("two")}}, "http://h/p?x=0&b=two"},
        {"http://h/p", {{"q", Value("x y&z")}}, "http://h/p?q=x%20y%26z"},
        {"http://h/p", {{"list", Value::array()}}, "http://h/p?list="},
    };
    for (const auto& testCase : cases) {
        auto request = OVRequest::create(testCase.url);
        for (const auto& [name, value] : testCase.pairs)
            request->setGetParam(value, name);
        EXPECT_EQ(request->url(), testCase.expected);
    }
}

TEST_F(OVRequestTest, ParametersReachTheServerForGetAndPost) {
    auto get = OVRequest::create(server.url("/ok"));
    get->setParam(Value(), "empty");
    get->setParam(Value("a b"), "name");
    get->startSyncGet();
    // Pairs set with setParam are each led by "&", even the first one after "?", and a null value
    // is sent as an empty one.
    EXPECT_EQ(server.lastRequest().target, "/ok?&empty=&name=a%20b");

    auto post = OVRequest::create(server.url("/ok"));
    Value params = Value::object();
    params.set("user", Value("li"));
    params.set("count", Value(3));
    post->addParams(params);
    post->startSyncPost();
    EXPECT_EQ(server.lastRequest().method, "POST");
    // The body keeps the order in which the pairs were set; sorted names would put count first.
    EXPECT_EQ(server.lastRequest().body, "user=li&count=3");
}

TEST_F(OVRequestTest, RestartFromItsOwnCompletionKeepsTheNewBlock) {
    auto request = OVRequest::create(server.url("/ok"));
    int firstRuns = 0, secondRuns = 0;
    // The block restarts its own request while it is still being run. Clean-up after the first
    // completion must not drop the newly set block, or secondRuns would stay 0 and the wait below
    // would time out.
    request->startWithBlock([&](OVRequest& self, const std::optional<Error>&) {
        ++firstRuns;
        self.startWithBlock([&](OVRequest&, const std::optional<Error>&) { ++secondRuns; });
    });
    ASSERT_TRUE(runUntil([&] { return secondRuns == 1; }));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(manager.concurrence(), 0);
    EXPECT_TRUE(manager.queue().empty());
}

TEST_F(OVRequestTest, StartSyncReturnsWhenTheExchangeFailsAtOnce) {
    int ended = 0;
    std::optional<Error> failure;
    // A loopback port where no server is expected, so the connection is refused almost at once.
    // startSync must notice an end that comes this early and return.
    auto request = OVRequest::create("http://127.0.0.1:1/");
    request->setCompleteBlock([&](OVRequest&, const std::optional<Error>& error) {
        ++ended;
        failure = error;
    });
    request->startSync();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, Error::CannotConnectToHost);
    EXPECT_FALSE(request->isLoading());
}

TEST_F(OVRequestTest, JsonAnswersAreHandedToParse) {
    struct Listing : OVRequest {
        Value parsed;
        int prepared = 0;
        void prepare() override { ++prepared; }
        void parse(const Value& result) override { parsed = result; }
    };
    server.setReply(R"({"list":[{"id":1},{"id":2}]})");
    // Made with make_shared because the subclass is wanted, so the URL is set separately.
    auto request = std::make_shared<Listing>();
    request->setUrl(server.url("/ok"));
    request->startSync();
    EXPECT_EQ(request->parsed.get("list").count(), 2u);
    EXPECT_EQ(request->prepared, 1);

    server.setReply("not json");
    // Cleared first, so that a null afterwards shows that the bad text delivered no value, rather
    // than leaving the old listing in place.
    request->parsed = Value();
    request->startSync();
    EXPECT_TRUE(request->parsed.isNull());
}

} // namespace
