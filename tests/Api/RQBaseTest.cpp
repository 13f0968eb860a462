/*
 * Sends requests over HTTP and checks the request object, its completion block and the messages
 * and log-outs recorded by the fixture. Many tests log in, arm a fault for one path with failNext,
 * start a request and turn the main run loop until the call is over. Being over has two forms: an
 * expired session sets `finished` without running the completion, so tests of that case wait on
 * the flag. Cache files may be written after the completion, so pendingWrites must reach zero
 * before a test looks at them.
 */
#include "Api/Envelope.h"
#include "Api/RQMaintenanceCreateOrder.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMessage.h"
#include "Api/RQSelectInsurance.h"
#include "Platform/Core/Paths.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Net/HTTPCookieStorage.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"
#include "Util/OVHTTPRequest.h"
#include "tests/Api/ApiServerTest.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/QuietWait.h"
#include "tests/Support/ReceivedWait.h"

#include <filesystem>

// The request base against the stand-in server: the envelope rule through the
// server's fault modes, session expiry, the lifetime rule, tokens, cookies and the
// response cache.
namespace {

namespace fs = std::filesystem;

// A request class that records what reaches parse(), and whose answers are cached.
class ProbeRequest : public RQBase {
  public:
    // The address is built here and not in a constructor, so a test can change serverBaseURL after
    // the probe exists, as the transport failure test does. The base step comes last, once the
    // address and the cache flag are set.
    void prepare() override {
        requestUrlStr = apiURL("company/listAll");
        isNeedCatheHistory = true;
        RQBase::prepare();
    }
    void parse(const Value& value) override {
        ++parses;
        parsed = value;
    }
    int parses = 0;
    Value parsed;
};

class RQBaseTest : public ApiServerTest {
  protected:
    bool anyCacheFile() {
        fs::path caches = Paths::cachesDirectory();
        std::error_code ignored;
        // Given an error code, the iterator does not throw when the folder is missing; it starts
        // out equal to the end. That matters because the caller has just removed the folder, and
        // the answer is then simply false.
        for (auto it = fs::recursive_directory_iterator(caches, ignored);
             it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file())
                return true;
        }
        return false;
    }
};

TEST_F(RQBaseTest, EnvelopeRuleThroughTheServersFaults) {
    logIn();
    using Kind = StandInFault::Kind;
    // One server answer and all that should follow from it. An empty `shown` means that no message
    // may appear. `parses` is 1 just when the request should receive data, which includes an empty
    // list, although that list is not cached.
    struct Case {
        const char* name;
        StandInFault fault;
        bool completes;
        bool success;
        int32_t code;
        std::vector<std::string> shown;
        int parses;
        bool errorWithBadJson;
        bool cached;
    } cases[] = {
        {"code 0 alone", fault(Kind::CustomEnvelope, R"({"code":0})"), true, true, 0, {}, 0, false, false},
        {"code 0 with false", fault(Kind::MsgFalse), true, false, 0, {"false"}, 0, false, false},
        {"code as text",
         fault(Kind::CustomEnvelope, R"({"code":"0","msg":"成功","data":[{"id":"1"}]})"),
         true,
         true,
         0,
         {"成功"},
         1,
         false,
         true},
        {"no code",
         fault(Kind::CustomEnvelope, R"({"msg":"success","data":{"x":1}})"),
         true,
         true,
         0,
         {"success"},
         1,
         false,
         true},
        {"empty list",
         fault(Kind::CustomEnvelope, R"({"code":0,"msg":"查询成功","data":{"list":[]}})"),
         true,
         true,
         0,
         {"查询成功"},
         1,
         false,
         false},
        {"top-level array", fault(Kind::JsonArray), true, false, -1, {}, 1, false, false},
        {"html 500", fault(Kind::Html500), true, false, -1, {"网络不稳定，请稍候再试"}, 0, true, false},
        {"not json", fault(Kind::NotJson), true, false, -1, {"网络不稳定，请稍候再试"}, 0, true, false},
        {"-4 other text",
         fault(Kind::CustomEnvelope, R"({"code":-4,"msg":"参数错误"})"),
         true,
         false,
         -4,
         {"参数错误"},
         0,
         false,
         false},
        {"failure with data",
         fault(Kind::CustomEnvelope, R"({"code":3,"msg":"失败了","data":[1]})"),
         true,
         false,
         3,
         {"失败了"},
         0,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files and messages of the row before are cleared first, since the checks below
        // compare everything that is there.
        fs::remove_all(Paths::cachesDirectory());
        messages.clear();
        server->failNext("company/listAll", c.fault);
        auto probe = std::make_shared<ProbeRequest>();
        auto outcome = start(probe);
        EXPECT_EQ(outcome.completed, c.completes);
        EXPECT_EQ(outcome.completions, c.completes ? 1 : 0);
        EXPECT_EQ(probe->isRequestSuccess, c.success);
        EXPECT_EQ(probe->resultcode, c.code);
        EXPECT_EQ(messages, c.shown);
        EXPECT_EQ(probe->parses, c.parses);
        EXPECT_TRUE(probe->finished);
        // Code -1 alone does not mark an unreadable answer. A top-level array leaves -1 as well,
        // yet it is parsed and completes without an error, so the error object is what tells them
        // apart.
        if (c.errorWithBadJson) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->domain, Error::GeneralDomain);
            EXPECT_EQ(outcome.error->code, -1);
            EXPECT_EQ(outcome.error->userInfo.get("error"), Value("Bad Json data!"));
        } else {
            EXPECT_FALSE(outcome.error);
        }
        // The completion can run before the cache file is written. Without this wait a row could
        // miss its file, or the file could turn up during the next row.
        ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10));
        EXPECT_EQ(anyCacheFile(), c.cached);
    }
    // None of these answers may end the session, not even the one with code -4, because its
    // message is not the expiry message.
    EXPECT_EQ(appDelegate->loginOuts, 0);
}

TEST_F(RQBaseTest, TransportFailureShowsTheNetworkTextUnlessSilent) {
    auto probe = std::make_shared<ProbeRequest>();
    // Port 1 of the local machine normally has no listener, so the connection is refused at once
    // and the failure comes from the transport, not from an answer.
    Settings::shared().set("serverBaseURL", Value("http://127.0.0.1:1"));
    auto outcome = start(probe);
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, Error::URLDomain);
    EXPECT_FALSE(probe->isRequestSuccess);
    EXPECT_EQ(messages, (std::vector<std::string>{"网络不稳定，请稍候再试"}));

    messages.clear();
    auto quiet = std::make_shared<ProbeRequest>();
    // Silence concerns the message alone: the completion still has to run.
    quiet->silent = true;
    EXPECT_TRUE(start(quiet).completed);
    EXPECT_TRUE(messages.empty());
}

// The request time-out is how long nothing may come: a silent server fails the call
// soon after it, one that keeps sending a byte within it does not. The aim is a failure
// within half a second of the time-out; the bound allows for a loaded machine, and a
// time-out that waits on curl's averaged speed comes about three seconds late.
TEST_F(RQBaseTest, ASilentServerFailsOnTimeAndADrippingOneDoesNot) {
    FaultyHttpServer faulty;
    faulty.setReply("[1,2]");
    // Five characters at 500 ms each take about 2.5 seconds, well over the time-out of 1.0 in the
    // drip row. A limit on the whole transfer would fail that row, while a limit on the gap
    // between bytes lets it pass.
    faulty.setDripInterval(std::chrono::milliseconds(500));
    struct Case {
        const char* path;
        double timeout;
        bool fails;
    } cases[] = {
        {"/idle", 1.0, true},
        {"/idle", 3.0, true},
        // A byte each half second for two and a half seconds.
        {"/drip", 1.0, false},
    };
    const double defaultTimeout = OVHTTPRequest::requestTimeout();
    // The time-out is a static setting shared by all requests. Restoring it in a destructor also
    // covers the early return of a failed ASSERT, so later tests don't inherit a short time-out.
    struct RestoreTimeout {
        double seconds;
        ~RestoreTimeout() { OVHTTPRequest::setRequestTimeout(seconds); }
    } restore{defaultTimeout};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.timeout));
        messages.clear();
        OVHTTPRequest::setRequestTimeout(c.timeout);
        Settings::shared().set("serverBaseURL", Value(faulty.url(c.path)));
        auto probe = std::make_shared<ProbeRequest>();
        int completions = 0;
        std::optional<Error> error;
        double started = RunLoop::main().now();
        // Started directly and not through start(), which hands back a copy of the outcome at the
        // first completion. Here the counter has to keep counting while the loop runs on, to catch
        // a second one.
        probe->startPostWithBlock(
            [&](const std::shared_ptr<RQBase>&, const std::optional<Error>& failure, const std::shared_ptr<void>&) {
                ++completions;
                error = failure;
            });
        // The ten extra seconds let a late failure arrive and be measured below, so that it is
        // reported as late and not as missing.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return completions > 0; }, c.timeout + 10));
        double took = RunLoop::main().now() - started;
        if (c.fails) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain, Error::URLDomain);
            EXPECT_EQ(error->code, Error::TimedOut);
            EXPECT_EQ(messages, (std::vector<std::string>{Envelope::NetworkFailureNotice}));
            // With a time-out of 1.0 the failure must fall between 1.0 and 2.5 seconds, with 3.0
            // between 3.0 and 4.5. A failure three seconds late would come at 4.0 in the first row
            // and break the bound.
            EXPECT_GE(took, c.timeout);
            EXPECT_LT(took, c.timeout + 1.5);
        } else {
            EXPECT_FALSE(error);
            EXPECT_EQ(probe->parsed, Value::parse("[1,2]").value());
            EXPECT_TRUE(messages.empty());
            // Shows that the reply really outlasted the time-out of 1.0; had it arrived in one
            // piece, the row would prove nothing.
            EXPECT_GT(took, 2.0);
        }
        // Whatever was still on its way has arrived: nothing came a second time.
        ASSERT_TRUE(runUntilQuiet());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(probe->parses, c.fails ? 0 : 1);
        EXPECT_EQ(messages.size(), c.fails ? 1u : 0u);
    }
}

TEST_F(RQBaseTest, NetworkCheckShowsTheNetworkTextOnlyWhenNothingIsReachable) {
    // A machine with nothing but its loopback interface counts as offline. The check shows the
    // message itself, so a caller needs no text of its own.
    Reachability::setSnapshotForTesting(Reachability::Snapshot{{{"lo", true, true, true}}, {}});
    EXPECT_FALSE(RQBase::networkIsOK());
    EXPECT_EQ(messages, (std::vector<std::string>{"网络不稳定，请稍候再试"}));

    messages.clear();
    Reachability::setSnapshotForTesting(Reachability::Snapshot{{{"eth0", true, false, true}}, {"eth0"}});
    EXPECT_TRUE(RQBase::networkIsOK());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RQBaseTest, SessionExpiryLogsOutOnceAndCompletesNothing) {
    logIn();
    std::vector<std::shared_ptr<RQBase>> calls{std::make_shared<ProbeRequest>(),
                                               std::make_shared<RQMaintenanceHistory>(),
                                               std::make_shared<RQMessage>()};
    for (const char* path : {"company/listAll", "maintenance/history", "noticeMsg/listNotice"})
        server->failNext(path, fault(StandInFault::Kind::SessionExpired));
    int completions = 0;
    // All three calls start before the loop turns, so they are under way together and the later
    // expiry answers meet a session that has already ended.
    for (const auto& call : calls)
        call->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                     const std::shared_ptr<void>&) { ++completions; });
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return calls[0]->finished && calls[1]->finished && calls[2]->finished; }, 10));
    // Three expired answers lead to one log-out, one dismissal and one message.
    EXPECT_EQ(appDelegate->loginOuts, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(dismissAlls, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"登录已过期，请重新登录"}));
    EXPECT_EQ(User::currentUser(), nullptr);
    for (const auto& call : calls)
        EXPECT_FALSE(call->isRequestSuccess);
}

TEST_F(RQBaseTest, ARealExpiredTokenEndsTheSession) {
    logIn();
    // Replace the stored token by one the server never issued.
    auto user = User::currentUser();
    user->token = "forged";
    user->save();
    // No fault is armed here. The server itself refuses the unknown token, so this checks the
    // expiry answer it really gives.
    auto probe = std::make_shared<RQMaintenanceHistory>();
    bool completed = false;
    probe->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                  const std::shared_ptr<void>&) { completed = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return probe->finished; }, 10));
    EXPECT_FALSE(completed);
    EXPECT_EQ(appDelegate->loginOuts, 1);
    EXPECT_FALSE(User::isNeedAutoLogin());
}

TEST_F(RQBaseTest, ARequestWhoseOwnerLetGoStillCompletes) {
    logIn();
    bool ran = false;
    // A weak pointer watches how long the request lives without prolonging it.
    std::weak_ptr<RQBase> weak;
    {
        auto request = std::make_shared<RQMaintenanceHistory>();
        weak = request;
        request->startPostWithBlock([&](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                        const std::shared_ptr<void>&) { ran = finished != nullptr; });
    }
    // The test's own pointer went with the block above, so the running call must be what holds the
    // request.
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 10));
    // Once its completion has run, nothing keeps it any more.
    EXPECT_TRUE(weak.expired());
}

TEST_F(RQBaseTest, ACancelledRequestNeverCompletesAndIsReleased) {
    logIn();
    server->failNext("maintenance/history", fault(StandInFault::Kind::NoAnswer));
    bool ran = false;
    std::weak_ptr<RQBase> weak;
    {
        auto request = std::make_shared<RQMaintenanceHistory>();
        weak = request;
        request->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                        const std::shared_ptr<void>&) { ran = true; });
        // Waiting for the server to have the request makes sure that cancel meets a call in
        // progress and not one that has yet to be sent.
        ASSERT_TRUE(runUntilReceived(*server, "maintenance/history"));
        request->cancel();
    }
    // The loop has not turned since cancel, so the call must have let go of the request by the
    // time cancel returned.
    EXPECT_TRUE(weak.expired());
    // The server may now answer the held call. The next request keeps the loop running, which
    // gives that late answer a chance to reach the cancelled request if it could.
    server->releaseHeld();
    // A later call to the same server finishes after the held one was let go.
    ASSERT_TRUE(start(std::make_shared<RQMessage>()).completed);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RQBaseTest, OverlappingCallsKeepTheActivityIndicatorOnUntilTheLastEnds) {
    logIn();
    server->failNext("maintenance/history", fault(StandInFault::Kind::NoAnswer));
    auto slow = std::make_shared<RQMaintenanceHistory>();
    auto quick = std::make_shared<RQMessage>();
    // An empty block is allowed; the end of this call is read from `finished`.
    slow->startPostWithBlock({});
    ASSERT_TRUE(runUntilReceived(*server, "maintenance/history"));
    // The log-in has already ended, so the held request is the single transfer counted.
    EXPECT_EQ(NetworkActivity::runningTransfers(), 1);
    auto outcome = start(quick);
    ASSERT_TRUE(outcome.completed);
    // The first call to end must not switch the indicator off under the one still running.
    EXPECT_TRUE(NetworkActivity::isActive());
    EXPECT_TRUE(UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    server->releaseHeld();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return slow->finished; }, 10));
    EXPECT_FALSE(NetworkActivity::isActive());
}

TEST_F(RQBaseTest, AReusedRequestSendsNoTokenOnceTheUserHasGone) {
    // Without a token the server answers with an expired session, which ends the call
    // without a completion; so these calls are followed until they are finished.
    auto run = [&](const std::shared_ptr<RQBase>& request) {
        request->startPostWithBlock({});
        return RunLoop::main().runUntil([&] { return request->finished; }, 10);
    };
    logIn();
    auto reused = std::make_shared<RQMessage>();
    ASSERT_TRUE(run(reused));
    EXPECT_TRUE(received("noticeMsg/listNotice").field("token"));

    User::loginOut();
    ASSERT_TRUE(run(reused));
    EXPECT_FALSE(received("noticeMsg/listNotice").field("token"));
    // The whole body is empty, so not even a "token=" without a value is left over from the first
    // call.
    EXPECT_EQ(received("noticeMsg/listNotice").body, "");

    // The multipart form as well: the token field set earlier on the exchange goes too.
    logIn();
    auto order = std::make_shared<RQMaintenanceCreateOrder>();
    order->brandId = "101";
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
    order->images = UIImage::imageWithSurface(surface);
    // The first send with a token is needed to put the field on the exchange; the second send of
    // the same object must then take it off again.
    ASSERT_TRUE(run(order));
    EXPECT_TRUE(received("maintenance/createOrder").field("token"));
    User::loginOut();
    ASSERT_TRUE(run(order));
    for (const auto& part : received("maintenance/createOrder").parts)
        EXPECT_NE(part.name, "token");
}

TEST_F(RQBaseTest, EveryCallStartsWithoutCookies) {
    logIn();
    // The second round shows that the store is emptied for each call and not just for the first in
    // the process.
    for (int i = 0; i < 2; ++i) {
        // A cookie for the server, planted in the shared store as a reply would set it.
        CURL* easy = curl_easy_init();
        // Attaching ties the curl handle to the shared store, so the cookie line goes there and
        // stays after the handle is cleaned up.
        HTTPCookieStorage::shared().attach(easy);
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "Set-Cookie: session=planted; domain=127.0.0.1; path=/");
        curl_easy_cleanup(easy);
        // Makes sure the cookie was really planted; with an empty store the checks below would
        // pass without testing anything.
        ASSERT_FALSE(HTTPCookieStorage::shared().cookieLines().empty());

        auto request = std::make_shared<RQMessage>();
        ASSERT_TRUE(start(request).completed);
        EXPECT_FALSE(received("noticeMsg/listNotice").header("Cookie"));
        EXPECT_TRUE(HTTPCookieStorage::shared().cookieLines().empty());
    }
}

TEST_F(RQBaseTest, CacheFileNamesCannotLeaveTheCachesFolder) {
    logIn();
    // The answer needs a list with a row in it, because an empty list is not cached and there
    // would be no file to look at.
    server->failNext("maintenance/history", fault(StandInFault::Kind::CustomEnvelope,
                                                  R"({"code":0,"data":{"list":[{"status":4}]}})"));
    auto search = std::make_shared<RQMaintenanceHistory>();
    search->mark = "../../../escape/..";
    ASSERT_TRUE(start(search).completed);
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10));

    fs::path caches = fs::weakly_canonical(Paths::cachesDirectory());
    auto path = search->cachePath();
    ASSERT_TRUE(path);
    // The name is "history", then the mark, then 17. Each slash of the mark becomes %2F, so
    // "../../../escape/.." turns into "..%2F..%2F..%2Fescape%2F..". The dots may stay, because
    // without a slash they are ordinary characters in one file name.
    EXPECT_EQ(path->filename(), "history..%2F..%2F..%2Fescape%2F..17.plist");
    ASSERT_TRUE(fs::exists(*path));
    // Resolving dots and links on both sides makes the prefix comparison one of real locations,
    // not of spelling.
    std::string inside = fs::weakly_canonical(*path).string();
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the path begins with the caches folder.
    EXPECT_EQ(inside.rfind(caches.string(), 0), 0u) << inside;
    // Nothing was written anywhere else under the home root.
    for (const auto& entry : fs::recursive_directory_iterator(home->root())) {
        if (entry.is_regular_file() && entry.path().extension() == ".plist") {
            EXPECT_EQ(entry.path(), *path);
        }
    }
    // The cache holds the whole answer as it came.
    auto bytes = ResponseCache::read(*path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), R"({"code":0,"data":{"list":[{"status":4}]}})");
}

TEST_F(RQBaseTest, ACachedAnswerReplaysIntoAFreshRequest) {
    logIn();
    auto first = std::make_shared<RQMaintenanceHistory>();
    ASSERT_TRUE(start(first).completed);
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10));

    auto replay = std::make_shared<RQMaintenanceHistory>();
    // A replay never starts a call, so prepare is run by hand before the cache is asked for.
    replay->prepare();
    ASSERT_TRUE(replay->getCache());
    EXPECT_EQ(replay->dataBackType, DataBackType::Cache);
    // The replayed answer has to go through the same parsing as a live one, which shows in the
    // list being filled to the same length.
    EXPECT_EQ(replay->list.size(), first->list.size());
    // Removing the stored answer makes the next lookup fail, so a caller must be ready for false.
    replay->clearCache();
    EXPECT_FALSE(replay->getCache());
}

TEST_F(RQBaseTest, SharedBalanceRunsOneRefreshAtATimeAndCallsEveryCallerOnce) {
    logIn();
    // The delay of 300 ms keeps the first refresh open while the second and third callers arrive.
    server->failNext("user/loginByToken",
                     fault(StandInFault::Kind::Delay, "", std::chrono::milliseconds(300)));
    auto balance = RQBalance::sharedInstance();
    int first = 0, second = 0, third = 0;
    balance->updateBalance([&](const std::shared_ptr<RQBalance>&) { ++first; });
    balance->updateBalance([&](const std::shared_ptr<RQBalance>&) { ++second; });
    balance->updateBalance([&](const std::shared_ptr<RQBalance>&) { ++third; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first && second && third; }, 10));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
    // The first refresh, then one more for the two callers that waited.
    EXPECT_EQ(server->received("user/loginByToken").size(), 2u);

    // A refused refresh shows nothing and still calls the block.
    messages.clear();
    server->failNext("user/loginByToken",
                     fault(StandInFault::Kind::CustomEnvelope, R"({"code":5,"msg":"拒绝"})"));
    bool called = false;
    balance->updateBalance([&](const std::shared_ptr<RQBalance>&) { called = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return called; }, 10));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RQBaseTest, MessagesAppearAsOverlaysOnTheKeyWindow) {
    // Takes away the recording functions that SetUp installed, so the message becomes a real
    // overlay instead of an entry in `messages`.
    RequestOverlays::reset();
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 568));
    // The overlay is expected inside the key window, so the window has to be made key before the
    // request fails.
    window->makeKeyAndVisible();
    server->failNext("company/listAll",
                     fault(StandInFault::Kind::CustomEnvelope, R"({"code":2,"msg":"请稍后"})"));
    auto probe = std::make_shared<ProbeRequest>();
    ASSERT_TRUE(start(probe).completed);
    auto overlays = HUDView::liveOverlays();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->textLbl()->text(), "请稍后");
    EXPECT_EQ(overlays[0]->superview(), window);
}

TEST_F(RQBaseTest, SetGetValueAddsAPairOnce) {
    RQBase request;
    request.requestUrlStr = "http://h/api/capctha/getCapctha";
    // The value comes first and the name second, so this call adds "type=1".
    request.setGetValue("1", "type");
    request.setGetValue("1", "type");
    request.setGetValue(Value(), "phoneNo");
    // The first call adds the question mark, and each pair brings its own &, which gives "?&". The
    // repeated pair is dropped, and an empty value still leaves "phoneNo=".
    EXPECT_EQ(request.requestUrlStr, "http://h/api/capctha/getCapctha?&type=1&phoneNo=");
    request.setGetValue("1&type=2", "name");
    // The & and = inside the value become %26 and %3D; left as they are, "type=2" would be read as
    // a pair of its own.
    EXPECT_EQ(request.requestUrlStr, "http://h/api/capctha/getCapctha?&type=1&phoneNo=&name=1%26type%3D2");
}

} // namespace
