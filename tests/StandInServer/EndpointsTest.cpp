/*
 * Checks the API surface as a whole: the served paths against a fixed list, the session rule on
 * the paths that need a token, and the code and msg found in each answer. The path list and the
 * set of paths that work without a session feed several loops, so a new endpoint must be entered
 * here before those loops cover it. The StandInServerStart tests build their own servers instead,
 * to see what the constructor refuses, which addresses and settings it reports, and which file
 * goes away with it.
 */
#include "StandInServer/StandInServer.h"
#include "tests/StandInServer/StandInTestClient.h"

#include <algorithm>
#include <set>

using namespace standin_test;

namespace {

// Every endpoint the application calls, as its server API documents them.
const std::vector<std::string> kApplicationEndpoints = {
    "user/login",
    "user/loginByToken",
    "user/register",
    "user/forgetPassword",
    "user/updatePassword",
    "capctha/getCapctha",
    "recharge/history",
    "payment/prePay",
    "carBrand/listForMaint",
    "carSerialGroup/listBrandIdForMaint",
    "carBrand/listForChe300",
    "carSerial/listByBrandIdForChe300",
    "carModel/listBySerialForChe300",
    "che300/getProvs",
    "che300/getCities",
    "company/listAll",
    "insurance/search",
    "insurance/detail",
    "insurance/history",
    "insurance/delete",
    "valuation/search",
    "valuation/history",
    "valuation/delete",
    "maintenance/createOrder",
    "maintenance/pay",
    "maintenance/history",
    "maintenance/detail",
    "maintenance/getCjdReport",
    "maintenance/delete",
    "noticeMsg/listNotice",
    "noticeMsg/read",
    "noticeMsg/delete",
    "version/checkNew",
};

// The session loop skips these paths. One left out of this set is expected to answer -4 without a
// valid token, so an endpoint that works logged out belongs in both lists.
const std::set<std::string> kWithoutSession = {"user/login", "user/register", "user/forgetPassword",
                                               "capctha/getCapctha", "version/checkNew"};

} // namespace

// Compares as sets, so the order of the paths does not matter. A set hides repeats, which is why
// the sizes are compared as well: 34 served paths with one repeated would still make a set of 33.
TEST(StandInEndpoints, ServesExactlyTheApplicationsEndpoints) {
    // Counted on the vector, before the set folds repeats: a path entered twice would make 34
    // here.
    ASSERT_EQ(kApplicationEndpoints.size(), 33u);
    auto served = StandInServer::endpointPaths();
    std::set<std::string> expected(kApplicationEndpoints.begin(), kApplicationEndpoints.end());
    std::set<std::string> actual(served.begin(), served.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(served.size(), actual.size()) << "an endpoint is listed twice";
}

class StandInSessionTest : public ServerTest {};

// A refusal for want of a session is an ordinary HTTP 200 whose envelope has code -4 and no data.
// The expired token was good when issued, so only the moved clock can make it fail.
TEST_F(StandInSessionTest, EveryEndpointNeedingASessionRefusesMissingUnknownAndExpiredTokens) {
    std::string token = demoToken();
    // The session lifetime is thirty days; moving the clock past it expires the token.
    server->advanceClock(std::chrono::hours(24 * 31));
    for (auto& path : kApplicationEndpoints) {
        if (kWithoutSession.count(path))
            continue;
        // The range-for keeps this temporary vector alive for the whole loop, so binding its pairs
        // by reference is valid.
        for (auto& [label, fields] :
             std::vector<std::pair<std::string, StandInFields>>{{"missing", {}},
                                                                {"unknown", {{"token", "0123456789abcdef"}}},
                                                                {"expired", {{"token", token}}}}) {
            Answer answer = post(path, fields);
            EXPECT_EQ(answer.status, 200) << path;
            EXPECT_EQ(answer.code(), -4) << path << " with a " << label << " token";
            EXPECT_EQ(answer.msg(), "token无效或失效") << path;
            EXPECT_FALSE(answer.json.contains("data")) << path;
        }
    }
}

TEST_F(StandInSessionTest, EndpointsWithoutSessionIgnoreAStaleToken) {
    auto demo = server->demoAccount();
    StandInFields stale = {{"token", "stale"}};
    EXPECT_EQ(
        post("version/checkNew", {{"appType", "iOS"}, {"appVersion", "0.9"}, {"token", "stale"}}).code(), 0);
    // Phone number and password are right, so the stale token is the only thing that could spoil
    // this log-in.
    EXPECT_EQ(post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}, {"token", "stale"}})
                  .code(),
              0);
    EXPECT_EQ(get("/api/capctha/getCapctha?&phoneNo=13700000001&type=1&token=stale").code(), 0);
    // Register and reset answer on their own terms (here: the code is wrong), never with -4.
    EXPECT_EQ(
        post("user/register",
             {{"phoneNo", "13700000001"}, {"password", "secret1"}, {"capctha", "0000"}, {"token", "stale"}})
            .code(),
        1);
    EXPECT_EQ(
        post("user/forgetPassword",
             {{"phoneNo", demo.phoneNo}, {"password", "secret1"}, {"capctha", "0000"}, {"token", "stale"}})
            .code(),
        1);
}

// Only the shape of the answers is checked, not success. The calls send nothing but a token, and
// one refused for its missing fields must still have an integer code and a string msg.
TEST_F(StandInSessionTest, EveryEnvelopeCarriesCodeAndMessage) {
    std::string token = demoToken();
    for (auto& path : kApplicationEndpoints) {
        Answer answer = post(path, {{"token", token}});
        ASSERT_TRUE(answer.json.is_object()) << path << ": " << answer.body;
        EXPECT_TRUE(answer.json["code"].is_number_integer()) << path;
        EXPECT_TRUE(answer.json["msg"].is_string()) << path;
        EXPECT_NE(answer.code(), -4) << path;
    }
    // The token is good, so the 404 is about the path and not the session.
    EXPECT_EQ(post("nothing/here", {{"token", token}}).status, 404);
}

TEST(StandInServerStart, RefusesToListenBeyondLoopback) {
    for (const char* host : {"0.0.0.0", "192.168.1.10", "::"}) {
        StandInOptions options;
        options.host = host;
        EXPECT_THROW(StandInServer server(options), std::invalid_argument) << host;
    }
}

TEST(StandInServerStart, ReportsItsAddressesAndRemovesItsFilesWhenStopped) {
    // Declared outside the block so that the path can still be looked up once the server is gone.
    std::filesystem::path ca;
    {
        StandInOptions options;
        options.console = [](const std::string&) {};
        StandInServer server(options);
        // The options name no port, so the expected address is built from the port the server
        // reports.
        EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(server.port()));
        EXPECT_EQ(server.unifiedOrderURL(),
                  "https://127.0.0.1:" + std::to_string(server.paymentPort()) + "/pay/unifiedorder");
        ca = server.caCertificatePath();
        EXPECT_TRUE(std::filesystem::exists(ca));
    }
    EXPECT_FALSE(std::filesystem::exists(ca));
}

// The settings an app is given to talk to the server (the run command's and the tour's):
// its addresses and certificate, and the merchant its provider knows, from the fixture
// unless the options name one.
TEST(StandInServerStart, WritesTheSettingsOfAnAppThatTalksToIt) {
    // The empty string stands for no override and expects the fixture's partner number; the second
    // round expects the given number back.
    for (std::string partner : {"", "2088000000000999"}) {
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.provider.alipayPartner = partner;
        StandInServer server(options);
        auto settings = StandInJson::parse(server.appSettingsJson());
        std::string payment = server.paymentBaseURL();
        EXPECT_EQ(settings["serverBaseURL"], server.baseURL());
        EXPECT_EQ(settings["pushRelayURL"], server.baseURL());
        EXPECT_EQ(settings["wechatUnifiedOrderURL"], server.unifiedOrderURL());
        EXPECT_EQ(settings["alipayProviderURL"], payment + "/provider/alipay/pay");
        EXPECT_EQ(settings["wechatProviderURL"], payment + "/provider/wxpay/pay");
        EXPECT_EQ(settings["caBundlePath"], server.caCertificatePath().string());
        EXPECT_EQ(settings["alipayPartnerId"], partner.empty() ? "2088000000000001" : partner);
        EXPECT_EQ(settings["alipaySellerAccount"], "pay@korvane.example");
        EXPECT_EQ(settings["wechatAppId"], "wx0korvane0standin");
        EXPECT_EQ(settings["wechatMerchantId"], "1900000001");
        // The ten keys checked above. A setting added to the JSON fails here until this test
        // covers it too.
        EXPECT_EQ(settings.size(), 10u);
    }
}

TEST(StandInServerStart, RefusesAMissingFixture) {
    StandInOptions options;
    options.fixture = "/nonexistent/fixture.json";
    // A std::runtime_error, where a refused host gives std::invalid_argument. Neither type derives
    // from the other, so the two failures can be told apart.
    EXPECT_THROW(StandInServer server(options), std::runtime_error);
}
