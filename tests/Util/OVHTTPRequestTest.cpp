/*
 * Runs OVHTTPRequest against a local FaultyHttpServer and compares both sides: what the server
 * received, and the messages, progress and result the request reported. The fixture's exchange()
 * builds a request tied to the current listener, a test adds fields or switches to POST, and
 * runToEnd() starts it and turns the main run loop until that listener has a finish. The server
 * then tells what it saw through lastRequest() or requests(). The random source and the time-out
 * are set on the class, so requests share them.
 */
#include "Util/OVHTTPRequest.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/UIImage.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every message of one exchange.
struct Listener : OVHTTPRequestDelegate {
    int starts = 0;
    int finishes = 0;
    std::optional<Error> error;
    // Progress as the request gives it during each data message, which shows whether it was
    // brought up to date before the delegate was called.
    std::vector<float> progressAtChunks;
    std::vector<float> uploadProgress;
    int rateUpdates = 0;
    std::string received;
    std::function<void(OVHTTPRequest&)> onData;

    void requestDidFinishLoading(OVHTTPRequest&, const std::optional<Error>& failure) override {
        ++finishes;
        error = failure;
    }
    void requestDidStartLoading(OVHTTPRequest&) override { ++starts; }
    // The hook runs last, when the chunk and its progress are recorded, so it may cancel the
    // request without losing this entry.
    void requestDidReceiveData(OVHTTPRequest& request, const Value::Bytes& chunk) override {
        received.append(chunk.begin(), chunk.end());
        progressAtChunks.push_back(request.progress());
        if (onData)
            onData(request);
    }
    void requestDoesTransferRateUpdate(OVHTTPRequest&) override { ++rateUpdates; }
    void requestDoesPostProgressUpdate(OVHTTPRequest& request) override {
        uploadProgress.push_back(request.progress());
    }
};

class OVHTTPRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two fixed numbers make the boundary known: Boundary+0000ABCD12345678.
        auto next = std::make_shared<int>(0);
        // Draws alternate: count 0 gives 0xABCD, 1 gives 0x12345678, 2 gives 0xABCD again, so each
        // pair of draws makes the same boundary. The counter lives in a shared_ptr because the
        // lambda outlives SetUp and its copies must count together.
        OVHTTPRequest::setRandomSource(
            [next]() -> uint32_t { return (*next)++ % 2 == 0 ? 0xABCD : 0x12345678; });
    }

    // Nothing is sent yet. The request takes the listener current now, so a new one has to be in
    // place before this call or be passed on with setDelegate.
    std::shared_ptr<OVHTTPRequest> exchange(const std::string& path) {
        auto request = OVHTTPRequest::create(listener);
        request->setURL(server.url(path));
        return request;
    }
    // Any finish on the current listener ends the wait. A test that runs twice needs a new
    // listener or finishes set back to 0, or the second wait would end too early.
    void runToEnd(OVHTTPRequest& request, double limit = 10) {
        request.start();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return listener->finishes > 0; }, limit));
    }

    static constexpr const char* Boundary = "Boundary+0000ABCD12345678";
    FaultyHttpServer server;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(OVHTTPRequestTest, GetBuildsTheQueryAndAsksForTheWholeBody) {
    struct Case {
        const char* path;
        std::vector<std::pair<std::string, Value>> fields;
        int64_t offset;
        const char* target;
        const char* range;
    };
    // A missing "?" is added even without fields, each field brings its own "&" in front, and a
    // trailing "&" goes away, so "/ok" with a=1 becomes "/ok?&a=1". Field values have reserved
    // characters and UTF-8 bytes escaped. An address keeps the escapes it has: the space in "a b"
    // becomes %20, but "100%25" is not escaped twice.
    const Case cases[] = {
        {"/ok?page=2&", {}, 0, "/ok?page=2", "bytes=0-"},
        {"/ok", {}, 0, "/ok?", "bytes=0-"},
        {"/ok", {{"a", Value(1)}, {"b", Value("x y")}}, 0, "/ok?&a=1&b=x%20y", "bytes=0-"},
        {"/ok?q=1", {{"note", Value("a&b=c+d")}}, 0, "/ok?q=1&note=a%26b%3Dc%2Bd", "bytes=0-"},
        {"/ok", {{"brand", Value("大众")}}, 0, "/ok?&brand=%E5%A4%A7%E4%BC%97", "bytes=0-"},
        {"/ok?name=a b&done=100%25", {}, 0, "/ok?name=a%20b&done=100%25", "bytes=0-"},
        {"/ok", {}, 4096, "/ok?", "bytes=4096-"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        listener = std::make_shared<Listener>();
        auto request = exchange(testCase.path);
        for (const auto& [name, value] : testCase.fields)
            request->addParam(value, name);
        request->setBytesOffset(testCase.offset);
        runToEnd(*request);
        auto received = server.lastRequest();
        EXPECT_EQ(received.method, "GET");
        EXPECT_EQ(received.target, testCase.target);
        EXPECT_EQ(received.header("Range"), testCase.range);
        EXPECT_EQ(received.body, "");
        EXPECT_FALSE(received.header("Content-Length"));
    }
}

TEST_F(OVHTTPRequestTest, FormBodyIsTheEncodedPairsOfEveryDictionaryField) {
    auto request = exchange("/ok");
    // Only the contents of dictionary fields go into a form body: the outer names params and plain
    // appear nowhere, and the plain string is left out.
    Value params = Value::object();
    params.set("a", Value(1));
    params.set("b", Value("x y"));
    params.set("password", Value("p&ss=w+rd"));
    request->addParam(params, "params");
    request->addParam(Value("plain strings add nothing"), "plain");
    request->setPostMethod(true);
    runToEnd(*request);
    auto received = server.lastRequest();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "a=1&b=x%20y&password=p%26ss%3Dw%2Brd");
    // The length counts the escaped text: 3 for a=1, 7 for b=x%20y, 24 for the password pair and 2
    // separators make 36.
    EXPECT_EQ(received.header("Content-Length"), "36");
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(received.header("Range"));
}

TEST_F(OVHTTPRequestTest, TwoDictionaryFieldsAreJoinedLikeOnePair) {
    auto request = exchange("/ok");
    Value first = Value::object(), empty = Value::object(), second = Value::object();
    first.set("a", Value(1));
    second.set("b", Value(2));
    // An empty dictionary stands between the two, so a separator written per field instead of per
    // pair would show up as "a=1&&b=2".
    request->addParam(first, "first");
    request->addParam(empty, "empty");
    request->addParam(second, "second");
    request->setPostMethod(true);
    runToEnd(*request);
    EXPECT_EQ(server.lastRequest().body, "a=1&b=2");
}

TEST_F(OVHTTPRequestTest, MultipartBodyHasTheFieldThenTheImageAndNoFinalLineBreak) {
    auto image = TestImages::solid(16, 12, 0xFF3366CC);
    auto jpeg = image->jpegData(0.1f);
    ASSERT_TRUE(jpeg);
    auto request = exchange("/ok");
    request->addParam(Value("大众 & co"), "brand");
    request->addPostImage(image, "pic");
    EXPECT_TRUE(request->isMultipart());
    request->setPostMethod(true);
    runToEnd(*request);

    std::string boundary = Boundary;
    // Text parts are sent raw, without the escapes of a form body. The image part is called images
    // and image.jpg whatever name the caller gave; "pic" is only the key inside the request. The
    // closing boundary ends in "--" with nothing after it.
    std::string expected = "--" + boundary + "\r\n" +
                           "Content-Disposition: form-data; name=\"brand\"\r\n\r\n" + "大众 & co\r\n" + "--" +
                           boundary + "\r\n" +
                           "Content-Disposition: form-data; name=\"images\"; filename=\"image.jpg\"\r\n" +
                           "Content-Type:image/jpeg\r\n" + "Content-Transfer-Encoding: binary\r\n\r\n" +
                           textOf(*jpeg) + "\r\n" + "--" + boundary + "--";
    auto received = server.lastRequest();
    EXPECT_EQ(received.body, expected);
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(received.header("Content-Length"), std::to_string(expected.size()));
    // The image is the quality-0.1 JPEG, decodable as sent.
    EXPECT_EQ(textOf(request->requestImages().get("pic").bytesValue()), textOf(*jpeg));
    EXPECT_TRUE(UIImage::imageWithData(*jpeg));
}

TEST_F(OVHTTPRequestTest, EmptyPostSendsLengthZero) {
    auto request = exchange("/ok");
    request->setPostMethod(true);
    runToEnd(*request);
    auto received = server.lastRequest();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "");
    // Some servers refuse a POST without a length, so the zero has to be sent explicitly.
    EXPECT_EQ(received.header("Content-Length"), "0");
}

TEST_F(OVHTTPRequestTest, ErrorStatusFinishesNormallyWithItsBody) {
    auto request = exchange("/error500");
    runToEnd(*request);
    // A status of 500 is no error for OVHTTPRequest: unlike OVDownloader, it finishes normally and
    // hands over the page.
    EXPECT_FALSE(listener->error);
    ASSERT_TRUE(request->data());
    EXPECT_EQ(textOf(*request->data()), FaultyHttpServer::errorPage());
    EXPECT_EQ(textOf(request->result().bytesValue()), FaultyHttpServer::errorPage());

    // The same request runs again with a fresh listener, this time parsing. The error page gives a
    // null result, and still no error is reported.
    listener = std::make_shared<Listener>();
    request->setDelegate(listener);
    request->setParseJson(true);
    runToEnd(*request);
    EXPECT_FALSE(listener->error);
    EXPECT_TRUE(request->result().isNull());
}

TEST_F(OVHTTPRequestTest, JsonReplyBecomesTheResultAndReachesTheCompletionBlock) {
    server.setReply(R"({"code":0,"data":{"list":[1,2]}})");
    auto request = exchange("/ok");
    request->setParseJson(true);
    Value seen;
    // The block must have run by the time the wait for the finish ends, with the same value that
    // result() gives.
    request->setCompletionBlock([&](const Value& result) { seen = result; });
    runToEnd(*request);
    EXPECT_EQ(request->result().get("code").intValue(), 0);
    EXPECT_EQ(request->result().get("data").get("list").count(), 2u);
    EXPECT_EQ(seen, request->result());
    EXPECT_EQ(listener->starts, 1);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
}

TEST_F(OVHTTPRequestTest, ProgressFollowsTheAnnouncedLengthAndStaysPutWithoutOne) {
    server.setReply(std::string(100, 'p'), "text/plain");
    server.setDripInterval(std::chrono::milliseconds(1));
    auto withLength = exchange("/drip");
    runToEnd(*withLength);
    ASSERT_FALSE(listener->progressAtChunks.empty());
    EXPECT_EQ(withLength->expectedLength(), 100);
    EXPECT_FLOAT_EQ(listener->progressAtChunks.back(), 1.0f);
    // Strictly greater, because each chunk adds bytes and the progress is updated before the
    // delegate hears of it.
    for (size_t i = 1; i < listener->progressAtChunks.size(); ++i)
        EXPECT_GT(listener->progressAtChunks[i], listener->progressAtChunks[i - 1]);

    listener = std::make_shared<Listener>();
    auto withoutLength = exchange("/no-length");
    runToEnd(*withoutLength);
    EXPECT_EQ(withoutLength->expectedLength(), -1);
    ASSERT_FALSE(listener->progressAtChunks.empty());
    // With an expected length of -1 no fraction can be computed: progress stays 0 through the
    // chunks and reaches 1 only with the finish.
    for (float progress : listener->progressAtChunks)
        EXPECT_EQ(progress, 0.0f);
    EXPECT_FLOAT_EQ(withoutLength->progress(), 1.0f);
    EXPECT_EQ(withoutLength->receivedLength(), 100);
}

TEST_F(OVHTTPRequestTest, PostReportsUploadProgress) {
    auto request = exchange("/ok");
    // The image below turns the body into multipart. Without it a plain string field like this one
    // would not be sent, and there would be no large upload to report on.
    request->addParam(Value(std::string(200000, 'u')), "blob");
    request->addPostImage(TestImages::solid(4, 4, 0xFF000000), "pic");
    request->setPostMethod(true);
    runToEnd(*request);
    ASSERT_FALSE(listener->uploadProgress.empty());
    EXPECT_FLOAT_EQ(listener->uploadProgress.back(), 1.0f);
}

TEST_F(OVHTTPRequestTest, RateIsMeasuredOncePerSecondOfTheLoopClock) {
    // Time moves by the test's own steps, so the rates do not depend on the speed of the machine
    // or the server.
    auto& clock = RunLoop::main().useManualClock();
    server.setReply("abcdef", "text/plain");
    server.setDripInterval(std::chrono::milliseconds(5));
    auto request = exchange("/drip");
    int64_t margin = 0;
    std::vector<std::pair<float, std::string>> rates;
    struct RateListener : Listener {
        std::function<void(OVHTTPRequest&)> onRate;
        void requestDoesTransferRateUpdate(OVHTTPRequest& request) override { onRate(request); }
    };
    auto rateListener = std::make_shared<RateListener>();
    rateListener->onRate = [&](OVHTTPRequest& r) { rates.emplace_back(r.transferRate(), r.rateUnit()); };
    rateListener->onData = [&](OVHTTPRequest& r) {
        // The value left at the end is the last chunk's. Zero there means that chunk had already
        // closed its interval and its bytes were counted.
        margin = r.byteMargin();
        // Each chunk comes two seconds after the one before on the loop's clock.
        clock.set(clock.now() + 2.0);
    };
    // runToEnd watches the fixture's listener, while the request still holds the one exchange()
    // gave it, so both have to be changed.
    listener = rateListener;
    request->setDelegate(listener);
    runToEnd(*request);
    // Every chunk after the first closes a two-second interval; the finish adds 0 "B".
    ASSERT_GE(rates.size(), 2u);
    EXPECT_EQ(margin, 0);
    for (size_t i = 0; i + 1 < rates.size(); ++i) {
        EXPECT_EQ(rates[i].second, "B");
        EXPECT_GT(rates[i].first, 0.0f);
    }
    EXPECT_EQ(rates.back(), std::make_pair(0.0f, std::string("B")));
    // The last entry comes from the finish and is no interval. If the six bytes come as six
    // chunks, five intervals close, rates holds six entries and elapsed is 2 * 5 = 10 seconds; the
    // clock step after the last chunk is not counted.
    EXPECT_FLOAT_EQ(request->elapsed(), 2.0f * static_cast<float>(rates.size() - 1));
    EXPECT_DOUBLE_EQ(OVHTTPRequest::machTimeToSecs(1500000000), 1.5);
}

TEST_F(OVHTTPRequestTest, FailureClearsDataAndSkipsTheCompletionBlock) {
    OVHTTPRequest::setRequestTimeout(0.3);
    auto request = exchange("/close-mid-body");
    bool completed = false;
    request->setCompletionBlock([&](const Value&) { completed = true; });
    runToEnd(*request);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, Error::NetworkConnectionLost);
    // Whatever part of the body came in before the close is dropped, so that no caller takes it
    // for a whole reply.
    EXPECT_FALSE(request->data());
    EXPECT_TRUE(request->result().isNull());
    EXPECT_FALSE(completed);

    listener = std::make_shared<Listener>();
    request->setDelegate(listener);
    // The failed request is reused. This path gives no reply, so the time-out of 0.3 seconds has
    // to end the exchange, well within the limit of 5.
    request->setURL(server.url("/idle"));
    runToEnd(*request, 5);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, Error::TimedOut);
}

TEST_F(OVHTTPRequestTest, ClassTimeOutAppliesToExchangesStartedLater) {
    OVHTTPRequest::setRequestTimeout(30.5);
    auto request = exchange("/ok");
    request->start();
    // By the time start() returns, the class value has reached both the request and its
    // connection. The exchange is then cancelled, since only its settings matter here.
    EXPECT_DOUBLE_EQ(request->request().timeoutInterval, 30.5);
    EXPECT_DOUBLE_EQ(request->conn()->originalRequest().timeoutInterval, 30.5);
    request->cancel();
}

TEST_F(OVHTTPRequestTest, NoMessageAfterCancelEvenWithBytesAlreadyReceived) {
    server.setReply(std::string(50, 'c'), "text/plain");
    auto request = exchange("/drip");
    // Cancelling inside the data message is the hard case: the request is in the middle of its own
    // delivery, and more bytes may already be waiting.
    listener->onData = [](OVHTTPRequest& r) { r.cancel(); };
    request->start();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !listener->received.empty(); }, 10));
    // A later exchange finishing shows the cancelled one had its chance to talk.
    auto other = std::make_shared<Listener>();
    auto barrier = OVHTTPRequest::create(other);
    barrier->setURL(server.url("/ok"));
    barrier->start();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return other->finishes == 1; }, 10));
    // This path sends one byte per chunk, so a single byte means that no second chunk was
    // delivered after the cancel.
    EXPECT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->finishes, 0);
}

TEST_F(OVHTTPRequestTest, SecondStartStopsTheRunningConnectionFirst) {
    server.setReply("only this", "text/plain");
    auto request = exchange("/endless");
    request->start();
    // Bytes of the first reply must be in before the restart, or the last check could not show
    // that they are thrown away.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !listener->received.empty(); }, 10));
    auto first = request->conn();
    request->setURL(server.url("/ok"));
    runToEnd(*request);
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(listener->finishes, 1);
    EXPECT_EQ(textOf(*request->data()), "only this");
}

TEST_F(OVHTTPRequestTest, RepeatedStartSendsTheSameRequest) {
    auto request = exchange("/ok");
    request->addParam(Value("1"), "a");
    runToEnd(*request);
    listener->finishes = 0;
    // The same name replaces the value, and the query is built anew from the given address. If
    // start() kept its own additions, the second target would be "/ok?&a=1&a=2".
    request->addParam(Value("2"), "a");
    runToEnd(*request);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/ok?&a=1");
    EXPECT_EQ(requests[1].target, "/ok?&a=2");
}

TEST_F(OVHTTPRequestTest, EachExchangeKeepsItsOwnMarkAcrossStarts) {
    auto first = exchange("/ok");
    auto second = exchange("/ok");
    // 0 stands for not started. The first start() assigns a positive mark, and later starts of the
    // same request return it unchanged.
    EXPECT_EQ(first->mark(), 0);
    int32_t mark = first->start();
    EXPECT_GT(mark, 0);
    EXPECT_EQ(first->mark(), mark);
    EXPECT_NE(second->start(), mark);
    EXPECT_EQ(first->start(), mark) << "a second start is the same exchange";
    first->cancel();
    second->cancel();
}

TEST_F(OVHTTPRequestTest, GetAfterPostCarriesNoBodyHeaders) {
    auto request = exchange("/ok");
    request->setPostMethod(true);
    // A header set by the caller has to survive the switch back to GET, while the post's length
    // must go, since the GET has no body.
    request->addValue("yes", "X-Kept");
    runToEnd(*request);
    listener->finishes = 0;
    request->setPostMethod(false);
    runToEnd(*request);
    auto received = server.lastRequest();
    EXPECT_EQ(received.method, "GET");
    EXPECT_FALSE(received.header("Content-Length"));
    EXPECT_EQ(received.header("X-Kept"), "yes");
}

// A redirected post reaches the last server as the request curl follows with: 301, 302
// and 303 as a GET without the body or its length, 307 and 308 as the same post. A
// length of the post's that went along with the GET would hold that server waiting
// for a body that never comes.
TEST_F(OVHTTPRequestTest, ARedirectedPostArrivesAsTheMethodTheRedirectAsksFor) {
    server.setReply("{}");
    const std::string body = "a=1&b=x%20y";
    const struct {
        int status;
        bool staysPost;
    } cases[] = {{301, false}, {302, false}, {303, false}, {307, true}, {308, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        listener = std::make_shared<Listener>();
        auto request = exchange("/redirect-to?to=/ok&status=" + std::to_string(c.status));
        Value params = Value::object();
        params.set("a", Value(1));
        params.set("b", Value("x y"));
        request->addParam(params, "params");
        request->setPostMethod(true);
        // The server's list grows over all the cases, so this count marks where the case's two
        // requests begin: the redirected post at before, the one that follows it at before + 1.
        size_t before = server.requestCount();
        request->start();
        // Both exchanges take milliseconds; a server left waiting for a body takes seconds.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return listener->finishes > 0; }, 3));
        EXPECT_FALSE(listener->error);
        EXPECT_EQ(listener->received, "{}");
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 2);
        const auto& redirected = requests[before];
        EXPECT_EQ(redirected.method, "POST");
        EXPECT_EQ(redirected.body, body);
        const auto& last = requests[before + 1];
        EXPECT_EQ(last.target, "/ok");
        if (c.staysPost) {
            EXPECT_EQ(last.method, "POST");
            EXPECT_EQ(last.body, body);
            EXPECT_EQ(last.header("Content-Length"), std::to_string(body.size()));
        } else {
            EXPECT_EQ(last.method, "GET");
            EXPECT_EQ(last.body, "");
            EXPECT_FALSE(last.header("Content-Length"));
        }
    }
}

TEST(OVHTTPRequestFieldsTest, FieldHelpersFollowTheirTexts) {
    auto request = OVHTTPRequest::create();
    request->setURL("http://127.0.0.1/path");
    // The parameter goes into the address at once, not at start: "?" is added because there is
    // none, then "&q=x%20y".
    request->addGetParam(Value("x y"), "q");
    EXPECT_EQ(request->URL(), "http://127.0.0.1/path?&q=x%20y");

    // Pieces are split at "&" and then at the first "=", so "b=2=3" gives b the value "2=3", and a
    // piece without "=" is dropped.
    request->addUrlParamString("a=1&skipped&b=2=3");
    EXPECT_EQ(request->requestFields().get("a").description(), "1");
    EXPECT_EQ(request->requestFields().get("b").description(), "2=3");
    EXPECT_FALSE(request->requestFields().contains("skipped"));

    request->addParam(Value(), "ignored");
    EXPECT_FALSE(request->requestFields().contains("ignored"));

    // Header names ignore case, so the second value replaces the first instead of adding another
    // header.
    request->addValue("one", "X-Test");
    request->addValue("two", "x-test");
    EXPECT_EQ(request->request().valueForHTTPHeaderField("X-Test"), "two");

    {
        TempFolder folder("korvane-ovhttp");
        auto file = folder / "file.txt";
        // The temporary stream closes at the end of this statement, so the contents are written
        // out before addPostFile gets the path.
        std::ofstream(file) << "contents";
        request->addPostFile(file, "doc");
    }
    EXPECT_TRUE(request->isMultipart());
    // Multipart depends on the file field: taking out the plain field a changes nothing, while
    // taking out doc, the only file, switches it off.
    request->removeField("a");
    EXPECT_TRUE(request->isMultipart());
    request->removeField("doc");
    EXPECT_FALSE(request->isMultipart());
}

} // namespace
