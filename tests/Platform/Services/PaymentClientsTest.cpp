// The two payment client stand-ins against the stand-in provider, returning through
// the platform's incoming-URL path.
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Net/URLComponents.h"
#include "Platform/Services/AlipayClient.h"
#include "Platform/Services/WechatClient.h"
#include "Platform/UI/UIApplication.h"
#include "StandInServer/StandInServer.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Serves as both ends of the return trip. The application hands it each incoming URL, and it
// passes itself on to `handleOpenURL`, so a decoded WeChat answer lands in `responses` of the same
// object.
struct RecordingDelegate : UIApplicationDelegate, WechatClientDelegate {
    bool openURL(UIApplication&, const std::string& url, const std::string& source, const Value&) override {
        // The URL is recorded before WechatClient judges it, so a return meant for Alipay counts
        // in `waitForURLs` whatever `handleOpenURL` answers.
        urls.push_back(url);
        sources.push_back(source);
        return WechatClient::shared().handleOpenURL(url, this);
    }
    void onResp(const WechatBaseResp& response) override { responses.push_back(response); }
    std::vector<std::string> urls, sources;
    std::vector<WechatBaseResp> responses;
};

} // namespace

class PaymentClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        // The provider URLs and the certificate path are asked of the server, so it has to exist
        // before the settings are filled.
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("alipayProviderURL", Value(server->paymentBaseURL() + "/provider/alipay/pay"));
        Settings::shared().set("wechatProviderURL", Value(server->paymentBaseURL() + "/provider/wxpay/pay"));
        Settings::shared().set("caBundlePath", Value(server->caCertificatePath().string()));
        delegate = std::make_shared<RecordingDelegate>();
        UIApplication::sharedApplication()->setDelegate(delegate);
    }
    void TearDown() override { server.reset(); }
    // Turns the main run loop until `count` URLs have come in or the limit of 10 is reached. The
    // count runs from the start of the test, so the wait after a second payment asks for 2, not 1.
    bool waitForURLs(size_t count) {
        return RunLoop::main().runUntil([&] { return delegate->urls.size() >= count; }, 10);
    }

    // Declared first, so it is built before the server and the delegate and destroyed after them.
    TestHome home;
    std::unique_ptr<StandInServer> server;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(PaymentClientsTest, AlipayReturnsThroughTheAppsURL) {
    auto& client = AlipayClient::defaultService();
    // The completion must stay silent here: when the app's URL is opened, the result travels in
    // it, and `processOrderWithPaymentResult` reads it out below.
    client.payOrder("partner=\"x\"", "korvane",
                    [](const Value&) { ADD_FAILURE() << "the URL carries the result"; });
    ASSERT_TRUE(waitForURLs(1));
    EXPECT_EQ(delegate->sources[0], "alipay");
    Value result;
    // The callback has to run before this call returns, since `result` is read on the next line
    // with no turn of the loop between.
    client.processOrderWithPaymentResult(delegate->urls[0], [&](const Value& r) { result = r; });
    EXPECT_EQ(result.get("resultStatus").str(), "4000") << delegate->urls[0];
    EXPECT_EQ(result.get("memo").str(), "订单信息格式错误");
    EXPECT_EQ(server->received("/provider/alipay/pay").size(), 1u);

    // A user who cancels never reaches the provider.
    client.setUserCancelsNextPayment(true);
    client.payOrder("partner=\"x\"", "korvane", nullptr);
    ASSERT_TRUE(waitForURLs(2));
    // `result` still holds 4000 from the first payment, so reading 6001 proves that the callback
    // ran again.
    client.processOrderWithPaymentResult(delegate->urls[1], [&](const Value& r) { result = r; });
    EXPECT_EQ(result.get("resultStatus").str(), "6001");
    EXPECT_EQ(server->received("/provider/alipay/pay").size(), 1u);

    // Only its own hosts are read.
    bool called = false;
    // Both URLs claim success with 9000, yet each goes to the wrong reader: the order reader must
    // refuse `platformapi` and the auth reader `safepay`. One flag serves both, as neither may set
    // it.
    client.processOrderWithPaymentResult("korvane://platformapi/?resultStatus=9000",
                                         [&](const Value&) { called = true; });
    client.processAuthResult("korvane://safepay/?resultStatus=9000", [&](const Value&) { called = true; });
    EXPECT_FALSE(called);

    // An unreachable provider answers through the completion instead.
    Settings::shared().set("alipayProviderURL", Value("https://127.0.0.1:1/provider/alipay/pay"));
    bool failed = false;
    // Any status other than 6002 leaves `failed` false, and the wait below then runs to its limit
    // and fails the test.
    client.payOrder("partner=\"x\"", "korvane",
                    [&](const Value& r) { failed = r.get("resultStatus").str() == "6002"; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return failed; }, 10));
}

TEST_F(PaymentClientsTest, WeChatReturnsThroughTheAppIdsURL) {
    auto& client = WechatClient::shared();
    WechatPayReq request;
    request.openID = "wx00000000000000aa";
    request.prepayId = "wx-unknown";
    // `sendReq` needs a registered application and an installed WeChat. The same request is
    // refused while either is missing and accepted once both hold.
    EXPECT_FALSE(client.sendReq(request)) << "no application registered";
    ASSERT_TRUE(client.registerApp("wx00000000000000aa", "wxpay"));
    client.setWXAppInstalled(false);
    EXPECT_FALSE(client.sendReq(request));
    client.setWXAppInstalled(true);

    ASSERT_TRUE(client.sendReq(request));
    ASSERT_TRUE(waitForURLs(1));
    // The scheme is the id given to `registerApp`, and `ret=-1` comes out as `errCode` -1 in the
    // response.
    EXPECT_EQ(delegate->urls[0], "wx00000000000000aa://pay/?returnKey=&ret=-1") << "an unknown order fails";
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_TRUE(delegate->responses[0].isPayResp());
    EXPECT_EQ(delegate->responses[0].errCode, -1);

    // The cancelled payment answers -2 without asking the provider, so the request count below
    // stays at one although two URLs came back.
    client.setUserCancelsNextPayment(true);
    ASSERT_TRUE(client.sendReq(request));
    ASSERT_TRUE(waitForURLs(2));
    EXPECT_EQ(delegate->responses.back().errCode, -2);
    EXPECT_EQ(server->received("/provider/wxpay/pay").size(), 1u);

    // `korvane` is not the registered id, so the URL is refused despite its `ret=0` and adds no
    // third response.
    EXPECT_FALSE(client.handleOpenURL("korvane://pay/?ret=0", delegate.get()));
    EXPECT_EQ(delegate->responses.size(), 2u);
}

TEST(URLComponents, ReadsSchemeHostAndDecodedQueryItems) {
    // Items are split before they are decoded: the `%3D` inside `result` becomes part of the value
    // `a="b"` instead of starting a new one. `flag`, with no equals sign, is present but empty,
    // while `none` gives no value at all.
    auto url = URLComponents::parse(
        "korvane://safepay/?resultStatus=9000&memo=%E6%88%90%E5%8A%9F&result=a%3D%22b%22&flag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "korvane");
    EXPECT_EQ(url->host(), "safepay");
    EXPECT_EQ(url->queryValue("memo"), "成功");
    EXPECT_EQ(url->queryValue("result"), "a=\"b\"");
    EXPECT_EQ(url->queryValue("flag"), "");
    EXPECT_FALSE(url->queryValue("none"));
    EXPECT_FALSE(URLComponents::parse("no scheme here"));
    EXPECT_EQ(URLComponents::parse("wx00000000000000aa://pay/?ret=-2")->queryValue("ret"), "-2");
}
