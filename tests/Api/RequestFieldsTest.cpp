#include "Api/RQBalanceHistory.h"
#include "Api/RQCarBrand.h"
#include "Api/RQForgetPwd.h"
#include "Api/RQGetCapctha.h"
#include "Api/RQInsuranceDelete.h"
#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceCreateOrder.h"
#include "Api/RQMaintenanceDelete.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMaintenancePayOrder.h"
#include "Api/RQMessage.h"
#include "Api/RQMessageDelete.h"
#include "Api/RQMessagePoint.h"
#include "Api/RQModifyPwd.h"
#include "Api/RQProvsCity.h"
#include "Api/RQRecharge.h"
#include "Api/RQRegister.h"
#include "Api/RQSelectInsurance.h"
#include "Api/RQValuationSearch.h"
#include "Api/RQVersion.h"
#include "Api/RQinsuranceSearch.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Graphics/UIImage.h"
#include "Util/NSObject+PWKeyValue.h"
#include "tests/Api/ApiServerTest.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Every request class against the stand-in server: what arrived (path, method, fields
// in order, headers, parts) and what the answer made of the request object.
namespace {

using Fields = StandInFields;

// Adds the comparison helpers to the server fixture. The tests count on received(path) giving the
// newest request for a path: the code test asks for capctha/getCapctha twice and expects the
// second request's fields the second time.
class RequestFieldsTest : public ApiServerTest {
  protected:
    // The fields as sent, with the session token replaced by a marker so the tables
    // can name where it goes.
    Fields sent(const std::string& path) {
        Fields fields = received(path).fields;
        // The token is read when the comparison runs, after the answer has been handled, and not
        // when the request was sent. With nobody logged in it is empty and the fields come back
        // unchanged.
        std::string token = User::currentUser() ? User::currentUser()->tokenText() : std::string();
        for (auto& [name, value] : fields) {
            // Only an exact match becomes the marker, so a stale or foreign token stays visible
            // and fails the comparison. The empty check keeps an empty token field from passing as
            // a valid one when there is no session.
            if (name == "token" && !token.empty() && value == token)
                value = "<token>";
        }
        return fields;
    }

    std::filesystem::path cacheFile(const std::string& components) {
        auto user = User::currentUser();
        // The current user's id is part of the location, so this must be called under the same
        // login that made the request. The components are the API path followed by the input that
        // tells answers apart, such as "/api/che300/getCities" plus "5".
        return *ResponseCache::filePath(Paths::cachesDirectory(), components, user ? user->idText() : "");
    }

    void waitForCacheWrites() {
        // A response can still be on its way to disk when its request completes, so call this
        // before checking that a cache file exists. A fatal assertion leaves only this helper, not
        // the calling test.
        ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10));
    }

    // One request and what must arrive for it: its fields in order (the session token
    // as "<token>") and, where a row gives them, the verdict and the last message shown.
    struct Exchange {
        // The rows use designated initializers, which must follow the declaration order of these
        // members. Keep request, path, fields, succeeds, message in that order, or the tables stop
        // compiling.
        std::shared_ptr<RQBase> request;
        std::string path;
        Fields fields;
        // Three states: unset means the verdict is not checked, true means the request must
        // succeed, and false means it must fail, as in the row with the wrong reset code.
        std::optional<bool> succeeds = std::nullopt;
        std::optional<std::string> message = std::nullopt;
    };

    // A request of class T with the inputs the function sets.
    template <class T> static std::shared_ptr<T> with(const std::function<void(T&)>& inputs) {
        // The inputs are applied before the request is returned, so the function may capture the
        // test's locals by reference. It also means that the captured values must already be known
        // when a table is built, not when its row is sent.
        auto request = std::make_shared<T>();
        inputs(*request);
        return request;
    }

    void expectSent(const Exchange& exchange) {
        // Adds the path to each failure message below, which tells the rows apart when a loop
        // sends a whole table.
        SCOPED_TRACE(exchange.path);
        // Completed is not the same as successful: a refused log-in completes too. If this
        // assertion fails, only the helper returns, and a calling loop goes on to its next row.
        ASSERT_TRUE(start(exchange.request).completed);
        EXPECT_EQ(sent(exchange.path), exchange.fields);
        // This tests whether a verdict was given, not its value. A row with succeeds = false still
        // enters the branch and is compared.
        if (exchange.succeeds) {
            EXPECT_EQ(exchange.request->isRequestSuccess, *exchange.succeeds)
                << exchange.request->msg.value_or("");
        }
        if (exchange.message) {
            // Calling back() on an empty vector is undefined, so emptiness is a fatal failure
            // first. Messages pile up over a test, and only the newest one is compared here.
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), *exchange.message);
        }
    }

    static std::shared_ptr<UIImage> photo() {
        // Nothing is drawn on the 8 by 8 surface, because the order test looks at the name,
        // filename and content type of the uploaded part and not at its pixels.
        auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
        return UIImage::imageWithSurface(surface);
    }
};

TEST_F(RequestFieldsTest, LogInSendsItsSevenFieldsAndTheHeaderThenStoresTheUser) {
    auto login = std::make_shared<RQLogin>();
    login->phoneNo = "13800138000";
    login->password = "korvane2015";
    ASSERT_TRUE(start(login).completed);
    auto arrived = received("user/login");
    EXPECT_EQ(arrived.method, "POST");
    // The list is compared whole, so an extra, missing or reordered field fails. regId goes out as
    // an empty field when no push id is stored. Here appVersion carries 8.1 and version carries
    // 1.0.0, whereas registration sends 1.0.0 as appVersion, so the two tables can't share rows.
    // The password is expected in the form passwordMark gives for the typed text.
    EXPECT_EQ(arrived.fields, (Fields{{"phoneNo", "13800138000"},
                                      {"password", server->passwordMark("korvane2015")},
                                      {"regId", ""},
                                      {"appType", "iOS"},
                                      {"appVersion", "8.1"},
                                      {"appModel", "iPhone5,2"},
                                      {"version", "1.0.0"}}));
    EXPECT_EQ(arrived.header("isFromAppstore"), "1");
    EXPECT_TRUE(login->isRequestSuccess);
    EXPECT_EQ(messages, (std::vector<std::string>{"登录成功"}));
    // The answer's data reaches the request's declared results.
    EXPECT_EQ(login->Id, Value(17));
    // Other tests lean on this starting balance: the balance refresh must bring back 110, and
    // paying for an order must take the stored balance below it.
    EXPECT_FLOAT_EQ(login->remainMoney, 110);

    auto user = User::currentUser();
    ASSERT_TRUE(user);
    // The request holds the id as the number 17, while the stored user gives it as text. That text
    // is what cacheFile uses to find the user's files.
    EXPECT_EQ(user->idText(), "17");
    EXPECT_EQ(user->phoneNo, Value("13800138000"));
    EXPECT_FALSE(user->tokenText().empty());
}

TEST_F(RequestFieldsTest, LogInSendsTheStoredPushIdAndTheTokenLogInSendsOnlyTheToken) {
    // The push id has to be stored before logIn, because the log-in request is what carries it.
    Preferences::standard().setString("reg-42", "k_regId");
    logIn();
    EXPECT_EQ(received("user/login").field("regId"), "reg-42");

    // No phone number or password is set: the token of the user stored by logIn is enough. The
    // marker in the comparison below appears only if the stored token after the answer is still
    // the one that was sent.
    auto again = std::make_shared<RQLogin>();
    again->isAutoLogin = true;
    ASSERT_TRUE(start(again).completed);
    auto arrived = received("user/loginByToken");
    EXPECT_EQ(sent("user/loginByToken"), (Fields{{"token", "<token>"}}));
    EXPECT_EQ(arrived.header("isFromAppstore"), "1");
    EXPECT_TRUE(again->isRequestSuccess);
    EXPECT_TRUE(User::isNeedAutoLogin());
}

TEST_F(RequestFieldsTest, AFailedLogInShowsTheServersWordsAndStoresNothing) {
    auto login = std::make_shared<RQLogin>();
    login->phoneNo = "13800138000";
    login->password = "wrong";
    // The refusal arrives as an ordinary answer, so the request completes and the failure shows in
    // isRequestSuccess and in the message.
    ASSERT_TRUE(start(login).completed);
    EXPECT_FALSE(login->isRequestSuccess);
    EXPECT_EQ(messages, (std::vector<std::string>{"手机号或密码错误"}));
    EXPECT_EQ(User::currentUser(), nullptr);
}

TEST_F(RequestFieldsTest, CodeRegistrationAndPasswordRequestsSendTheirFields) {
    auto code = std::make_shared<RQGetCapctha>();
    code->phoneNo = "13700137000";
    code->type = "1";
    ASSERT_TRUE(start(code, RQType::Get).completed);
    auto arrived = received("capctha/getCapctha");
    EXPECT_EQ(arrived.method, "GET");
    // The query starts with "?&" because the first field has a leading ampersand as well. The
    // target is compared character by character, so a tidier but equivalent query would fail here.
    EXPECT_EQ(arrived.target, "/api/capctha/getCapctha?&phoneNo=13700137000&type=1");
    EXPECT_EQ(arrived.body, "");
    EXPECT_TRUE(code->isRequestSuccess);
    EXPECT_EQ(messages.back(), "验证码获取成功");
    // The code travels by text message, not in the answer.
    auto sms = server->lastSmsCode("13700137000");
    // The code is dereferenced while the table below is built, once as the input and once as the
    // expected field, so a missing one has to stop the test here.
    ASSERT_TRUE(sms);

    // Nobody has logged in at this point, so no token field is expected in these rows. Both
    // requests are built before the first one is sent.
    const Exchange withoutSession[] = {
        {.request = with<RQRegister>([&](RQRegister& r) {
             r.phoneNo = "13700137000";
             r.password = "secret99";
             r.capctha = *sms;
         }),
         .path = "user/register",
         .fields = {{"phoneNo", "13700137000"},
                    {"password", server->passwordMark("secret99")},
                    {"capctha", *sms},
                    {"regId", ""},
                    {"appType", "iOS"},
                    {"appVersion", "1.0.0"},
                    {"appModel", "iPhone5,2"}},
         .succeeds = true,
         .message = "注册成功"},
        // The reset sends the new password twice; the code is wrong, so it fails.
        {.request = with<RQForgetPwd>([](RQForgetPwd& r) {
             r.phoneNo = "13700137000";
             r.password = "newsecret1";
             r.capctha = "0000";
         }),
         .path = "user/forgetPassword",
         .fields = {{"phoneNo", "13700137000"},
                    {"password", server->passwordMark("newsecret1")},
                    {"newPassword", server->passwordMark("newsecret1")},
                    {"capctha", "0000"}},
         .succeeds = false},
    };
    for (const auto& exchange : withoutSession)
        expectSent(exchange);

    logIn();
    // A GET carries no token even with a user logged in.
    auto second = std::make_shared<RQGetCapctha>();
    second->phoneNo = "13800138000";
    second->type = "2";
    ASSERT_TRUE(start(second, RQType::Get).completed);
    EXPECT_EQ(received("capctha/getCapctha").fields, (Fields{{"phoneNo", "13800138000"}, {"type", "2"}}));
}

TEST_F(RequestFieldsTest, BalanceRefreshCopiesOnlyTheBalanceAndShowsNothing) {
    logIn();
    auto user = User::currentUser();
    // The stored balance and name are set to values the refresh must treat differently. If nothing
    // were copied the balance would stay 1, and if the whole record were replaced the local name
    // would be lost. Saving makes these the stored values before the refresh starts.
    user->remainMoney = 1;
    user->displayName = "本机名字";
    user->save();

    bool called = false;
    RQBalance::sharedInstance()->updateBalance([&](const std::shared_ptr<RQBalance>&) { called = true; });
    // The outcome arrives through the callback, so the run loop has to turn until the flag is set
    // before anything can be checked.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return called; }, 10));
    EXPECT_EQ(sent("user/loginByToken"), (Fields{{"token", "<token>"}}));
    // The token log-in uses the same path but sends this header with the value 1. Its absence is
    // what sets the balance refresh apart on the wire.
    EXPECT_FALSE(received("user/loginByToken").header("isFromAppstore"));
    EXPECT_TRUE(messages.empty());
    auto refreshed = User::currentUser();
    EXPECT_FLOAT_EQ(refreshed->remainMoney, 110);
    EXPECT_EQ(refreshed->displayName, Value("本机名字"));
}

TEST_F(RequestFieldsTest, VersionCheckSendsTheAppVersion) {
    auto check = std::make_shared<RQVersion>();
    expectSent({.request = check,
                .path = "version/checkNew",
                .fields = {{"appType", "iOS"}, {"appVersion", "1.0.0"}}});
    EXPECT_TRUE(check->isRequestSuccess);
    EXPECT_EQ(check->appVersion, Value("1.0.0"));
    EXPECT_EQ(check->URL, Value("https://korvane.example/download"));
    // The answer names 1.0.0 and the app reports 1.0.0, so there is nothing newer to offer.
    EXPECT_EQ(RQVersion::verdict(*check), RQVersion::Verdict::UpToDate);
}

TEST_F(RequestFieldsTest, VersionCheckPromptsWithWhatTheCheckFound) {
    std::vector<RQVersion::Verdict> verdicts;
    // The prompt stands in for the user interface and records each verdict. It is set on the
    // class, not on one request, so it serves the three checks below.
    RQVersion::setPrompt(
        [&](RQVersion::Verdict verdict, const std::shared_ptr<RQVersion>&) { verdicts.push_back(verdict); });

    // The server offers 1.0.0. Reporting 0.9 therefore gives NewVersion, and setting the version
    // back to 1.0.0 further down gives UpToDate.
    Settings::shared().set("appVersion", Value("0.9"));
    RQVersion::checkVersion();
    // checkVersion hands back no request to wait on, so the growing verdict list marks the end of
    // each check: size 1, then 2, then 3.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return verdicts.size() == 1; }, 10));
    EXPECT_EQ(loadings, (std::vector<std::string>{"正在检测"}));
    EXPECT_EQ(verdicts.back(), RQVersion::Verdict::NewVersion);
    EXPECT_EQ(dismissAlls, 2);

    Settings::shared().set("appVersion", Value("1.0.0"));
    RQVersion::checkVersion();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return verdicts.size() == 2; }, 10));
    EXPECT_EQ(verdicts.back(), RQVersion::Verdict::UpToDate);

    // A check that fails is not reported as up to date, and its message stays up.
    server->failNext("version/checkNew", fault(StandInFault::Kind::Html500));
    // Cleared so that the exact comparison below sees only what the failed check shows.
    messages.clear();
    RQVersion::checkVersion();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return verdicts.size() == 3; }, 10));
    EXPECT_EQ(verdicts.back(), RQVersion::Verdict::Failed);
    EXPECT_EQ(messages, (std::vector<std::string>{"网络不稳定，请稍候再试"}));
    EXPECT_EQ(dismissCurrents, 1);
    // The prompt captured this test's local vector by reference, so it must be removed before the
    // vector goes out of scope.
    RQVersion::setPrompt({});
}

TEST_F(RequestFieldsTest, MaintenanceOrderRoadFromCreationToDeletion) {
    logIn();
    auto create = std::make_shared<RQMaintenanceCreateOrder>();
    create->brandId = "101";
    create->mark = "二手 A4L";
    create->images = photo();
    ASSERT_TRUE(start(create).completed);
    auto arrived = received("maintenance/createOrder");
    // Setting an image turns the order into a multipart upload, so parts are checked here instead
    // of fields. The count is asserted first because the parts are then indexed. Elsewhere the
    // token is the last field, but here the image part follows it.
    ASSERT_EQ(arrived.parts.size(), 4u);
    EXPECT_EQ(arrived.parts[0].name, "brandId");
    EXPECT_EQ(arrived.parts[0].body, "101");
    EXPECT_EQ(arrived.parts[1].name, "mark");
    EXPECT_EQ(arrived.parts[1].body, "二手 A4L");
    EXPECT_EQ(arrived.parts[2].name, "token");
    EXPECT_EQ(arrived.parts[3].name, "images");
    EXPECT_EQ(arrived.parts[3].filename, "image.jpg");
    EXPECT_EQ(arrived.parts[3].contentType, "image/jpeg");
    EXPECT_TRUE(create->isRequestSuccess) << create->msg.value_or("");
    EXPECT_FALSE(create->isNeedRecharge);
    // Paying and searching the history both need the order number as text, so the value must be a
    // string before it is dereferenced.
    ASSERT_TRUE(create->orderNo.isString());
    std::string orderNo = *create->orderNo.str();
    // Creating the order is silent. The exact message list after the payment depends on this,
    // since it must hold the payment's message alone.
    EXPECT_TRUE(messages.empty());

    expectSent(
        {.request = with<RQMaintenancePayOrder>([&](RQMaintenancePayOrder& r) { r.orderNo = orderNo; }),
         .path = "maintenance/pay",
         .fields = {{"orderNo", orderNo}, {"token", "<token>"}},
         .succeeds = true});
    EXPECT_EQ(messages, (std::vector<std::string>{"支付成功"}));
    // The payment refreshes the stored balance through the shared balance request.
    ASSERT_TRUE(RunLoop::main().runUntil([] { return User::currentUser()->remainMoney < 110; }, 10));

    auto history = std::make_shared<RQMaintenanceHistory>();
    expectSent({.request = history, .path = "maintenance/history", .fields = {{"token", "<token>"}}});
    ASSERT_FALSE(history->list.empty());
    EXPECT_EQ(history->waitPayCount, 1);
    // The counter is a signed 32-bit number and the vector's size is unsigned, hence the cast. The
    // two must agree because both describe the same rows.
    EXPECT_EQ(history->inQueryCount, static_cast<int32_t>(history->inQueryObjects.size()));
    // The whole list is searched, so the test does not depend on where the server places the new
    // order.
    bool found = false;
    for (const auto& row : history->list)
        found = found || row->orderNo == Value(orderNo);
    EXPECT_TRUE(found);
    waitForCacheWrites();
    // No search word was set, so the file is named by the bare path with nothing appended.
    EXPECT_TRUE(std::filesystem::exists(cacheFile("/api/maintenance/history")));
}

TEST_F(RequestFieldsTest, ReportsLoadByOrderNumberOrExternalId) {
    logIn();
    auto native =
        with<RQMaintenanceDetail>([](RQMaintenanceDetail& r) { r.orderNo = "M20150310101500123456"; });
    expectSent({.request = native,
                .path = "maintenance/detail",
                .fields = {{"orderNo", "M20150310101500123456"}, {"token", "<token>"}},
                .succeeds = true});
    // The two path lists run parallel to the images, one entry of each for every image, so the
    // same index must be valid in all three.
    EXPECT_EQ(native->originPaths.size(), native->images.size());
    EXPECT_EQ(native->smallPaths.size(), native->images.size());
    EXPECT_FALSE(native->maintenanceNum.isNull());

    // detailType 1 changes both the path and the identifying field. The order number is filled in
    // on purpose: the expected fields lack it, which proves that it is not sent alongside cjdId.
    auto web = with<RQMaintenanceDetail>([](RQMaintenanceDetail& r) {
        r.detailType = 1;
        r.cjdId = "CJD5F3A9C1E";
        r.orderNo = "ignored";
    });
    expectSent({.request = web,
                .path = "maintenance/getCjdReport",
                .fields = {{"cjdId", "CJD5F3A9C1E"}, {"token", "<token>"}}});
    EXPECT_TRUE(web->detailUrl.isString());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RequestFieldsTest, InsuranceQueryReportHistoryAndDeletion) {
    logIn();
    auto insurers = std::make_shared<RQSelectInsurance>();
    expectSent({.request = insurers, .path = "company/listAll", .fields = {{"token", "<token>"}}});
    ASSERT_EQ(insurers->insurances.size(), 5u);
    EXPECT_EQ(insurers->insurances[0]->Id, Value("1"));
    EXPECT_EQ(insurers->insurances[0]->fullName, Value("中国人民财产保险股份有限公司"));

    // The insurer's id comes from the list loaded above, so that request has to finish first. Its
    // first entry has the id "1", which is the companyId expected below.
    auto search = with<RQinsuranceSearch>([&](RQinsuranceSearch& r) {
        r.companyId = insurers->insurances[0]->Id;
        r.policyNo = "PDAA201411010000123456";
        r.identification = "110101198001011234";
    });
    expectSent({.request = search,
                .path = "insurance/search",
                .fields = {{"companyId", "1"},
                           {"policyNo", "PDAA201411010000123456"},
                           {"identification", "110101198001011234"},
                           {"token", "<token>"}},
                .succeeds = true});
    EXPECT_EQ(messages.back(), "查询成功");
    EXPECT_EQ(search->carNo, Value("京A12345"));
    ASSERT_GE(search->baseInfo.size(), 1u);
    EXPECT_EQ(search->baseInfo[0]->showKey, Value("被保险人"));
    EXPECT_FALSE(search->accidents.empty());

    auto history = std::make_shared<RQInsuranceHistory>();
    ASSERT_TRUE(start(history).completed);
    ASSERT_FALSE(history->insuranceList.empty());
    // The test relies on the search just made being at the front of the history, and the
    // identification number confirms that it is the same query.
    auto newest = history->insuranceList[0];
    EXPECT_EQ(newest->identification, Value("110101198001011234"));

    // The same class now fetches a stored report: with queryId set, the request goes to
    // insurance/detail and none of the search fields are sent. The mark is an empty string and is
    // still expected as a field with an empty value.
    expectSent({.request = with<RQinsuranceSearch>([&](RQinsuranceSearch& r) {
                    r.queryId = newest->Id;
                    r.mark = "";
                }),
                .path = "insurance/detail",
                .fields = {{"mark", ""}, {"queryId", *newest->Id.str()}, {"token", "<token>"}},
                .succeeds = true});
}

TEST_F(RequestFieldsTest, CatalogueListsGoToTheirPathsAndCacheUnderTheirKeys) {
    logIn();
    // requestType chooses between the ForMaint and ForChe300 lists, and selectType chooses the
    // level. For requestType 0, levels 1 and 2 share one path and one cache file; for requestType
    // 1 they differ, using brandId and then serialId. The cache name is the path with the id
    // appended directly, so listByBrandIdForChe300 with brand 1 ends in "Che3001".
    struct Case {
        int requestType;
        int selectType;
        const char* brandId;
        const char* serialId;
        const char* path;
        Fields fields;
        const char* cacheName;
    } cases[] = {
        {0, 0, nullptr, nullptr, "carBrand/listForMaint", {}, "/api/carBrand/listForMaint"},
        {0,
         1,
         "1",
         nullptr,
         "carSerialGroup/listBrandIdForMaint",
         {{"brandId", "1"}},
         "/api/carSerialGroup/listBrandIdForMaint1"},
        {0,
         2,
         "1",
         nullptr,
         "carSerialGroup/listBrandIdForMaint",
         {{"brandId", "1"}},
         "/api/carSerialGroup/listBrandIdForMaint1"},
        {1, 0, nullptr, nullptr, "carBrand/listForChe300", {}, "/api/carBrand/listForChe300"},
        {1,
         1,
         "1",
         nullptr,
         "carSerial/listByBrandIdForChe300",
         {{"brandId", "1"}},
         "/api/carSerial/listByBrandIdForChe3001"},
        {1,
         2,
         nullptr,
         "11",
         "carModel/listBySerialForChe300",
         {{"serialId", "11"}},
         "/api/carModel/listBySerialForChe30011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto list = std::make_shared<RQCarBrand>();
        list->requestType = c.requestType;
        list->selectType = c.selectType;
        // A null in the table means the input stays unset on the request, not that an empty value
        // is assigned.
        if (c.brandId)
            list->brandId = c.brandId;
        if (c.serialId)
            list->serialId = c.serialId;
        ASSERT_TRUE(start(list).completed);
        // The table row is constant, so the fields are copied before the token is appended. It
        // goes last, which is where the requests put it.
        Fields expected = c.fields;
        expected.emplace_back("token", "<token>");
        EXPECT_EQ(sent(c.path), expected);
        EXPECT_TRUE(list->isRequestSuccess);
        EXPECT_TRUE(list->data.isArray());
        EXPECT_GT(list->data.count(), 0u);
        // Needed in every round, because the file is looked up straight after its request
        // completes.
        waitForCacheWrites();
        EXPECT_TRUE(std::filesystem::exists(cacheFile(c.cacheName)));
    }
    // Checked after the loop, so it covers all the catalogue requests above: loading lists must
    // not show anything to the user.
    EXPECT_TRUE(messages.empty());

    auto provinces = std::make_shared<RQProvsCity>();
    expectSent({.request = provinces, .path = "che300/getProvs", .fields = {{"token", "<token>"}}});
    // The exact size is asserted first because entries 0 and 4 are indexed next. One is expected
    // to have the flag set and the other not, so a constant value can't pass.
    ASSERT_EQ(provinces->proviCityList.size(), 9u);
    EXPECT_TRUE(provinces->proviCityList[0]->isZhiXiaShi);
    EXPECT_FALSE(provinces->proviCityList[4]->isZhiXiaShi);

    // requestType 1 switches the class from provinces to the cities of one province. The id 5 is
    // sent as provId and also ends the cache name checked below.
    auto cities = with<RQProvsCity>([](RQProvsCity& r) {
        r.requestType = 1;
        r.provId = "5";
    });
    expectSent(
        {.request = cities, .path = "che300/getCities", .fields = {{"provId", "5"}, {"token", "<token>"}}});
    ASSERT_FALSE(cities->proviCityList.empty());
    EXPECT_EQ(cities->proviCityList[0]->name, Value("广州"));
    waitForCacheWrites();
    EXPECT_TRUE(std::filesystem::exists(cacheFile("/api/che300/getCities5")));
}

TEST_F(RequestFieldsTest, ValuationBecomesTheRecordAndLandsInTheHistory) {
    logIn();
    auto valuation = with<RQValuationSearch>([](RQValuationSearch& r) {
        r.regDate = "2014-05";
        r.zone = "501";
        r.mile = "3.5";
        r.modelId = "1101";
    });
    expectSent({.request = valuation,
                .path = "valuation/search",
                .fields = {{"regDate", "2014-05"},
                           {"zone", "501"},
                           {"mile", "3.5"},
                           {"modelId", "1101"},
                           {"token", "<token>"}},
                .succeeds = true});
    EXPECT_EQ(messages.back(), "查询成功");
    EXPECT_FALSE(valuation->Id.isNull());
    EXPECT_GT(valuation->goodPrice, 0);
    // A single valuation fills the request's own members, such as Id and goodPrice. The list is
    // for the history form of the same class.
    EXPECT_TRUE(valuation->list.empty());

    // requestType 1 asks for the history, and without a mark the token is the only field.
    auto history = with<RQValuationSearch>([](RQValuationSearch& r) { r.requestType = 1; });
    expectSent({.request = history, .path = "valuation/history", .fields = {{"token", "<token>"}}});
    ASSERT_FALSE(history->list.empty());
    bool found = false;
    for (const auto& row : history->list)
        found = found || row->Id == valuation->Id || row->Id.str() == valuation->Id.str();
    EXPECT_TRUE(found);

    // The search word is set as mark but travels under the name modelName.
    auto keyword = with<RQValuationSearch>([](RQValuationSearch& r) {
        r.requestType = 1;
        r.mark = "奥迪";
    });
    expectSent({.request = keyword,
                .path = "valuation/history",
                .fields = {{"modelName", "奥迪"}, {"token", "<token>"}}});
    waitForCacheWrites();
    // The file is required only when the search returned rows. Its name ends in the search word as
    // percent-encoded UTF-8: the two characters take three bytes each, giving %E5%A5%A5 and
    // %E8%BF%AA.
    if (!keyword->list.empty()) {
        EXPECT_TRUE(std::filesystem::exists(cacheFile("/api/valuation/history%E5%A5%A5%E8%BF%AA")));
    }
}

TEST_F(RequestFieldsTest, WalletRequestsSendPageAmountAndProvider) {
    logIn();
    auto history = with<RQBalanceHistory>([](RQBalanceHistory& r) { r.page = 1; });
    expectSent(
        {.request = history, .path = "recharge/history", .fields = {{"page", "1"}, {"token", "<token>"}}});
    ASSERT_FALSE(history->list.empty());
    EXPECT_FALSE(history->list[0]->name.isNull());
    EXPECT_TRUE(messages.empty());

    // The amount is sent as text with two decimals, so 30 becomes "30.00" and 0.5 becomes "0.50".
    // The provider number goes out as type. The product name set in the loop is not among the
    // expected fields.
    struct Case {
        float money;
        int provider;
        const char* amount;
    } cases[] = {{30, 1, "30.00"}, {0.5f, 2, "0.50"}};
    for (const auto& c : cases) {
        auto recharge = with<RQRecharge>([&](RQRecharge& r) {
            r.money = c.money;
            r.rechargeType = c.provider;
            r.productName = "余额充值";
        });
        expectSent(
            {.request = recharge,
             .path = "payment/prePay",
             .fields = {{"money", c.amount}, {"type", std::to_string(c.provider)}, {"token", "<token>"}},
             .succeeds = true});
        EXPECT_TRUE(recharge->orderNo.isString());
    }
}

TEST_F(RequestFieldsTest, NoticeRequestsSendJoinedIds) {
    logIn();
    auto list = std::make_shared<RQMessage>();
    expectSent({.request = list, .path = "noticeMsg/listNotice", .fields = {{"token", "<token>"}}});
    EXPECT_TRUE(list->data.isArray());
    // The answer's data stays a raw array on the request and is turned into objects here. The
    // class serves both as the request and as one row of its answer, and the result is checked
    // before it is dereferenced.
    auto rows = PWKeyValue::objectArrayWithKeyValuesArray<RQMessage>(list->data);
    ASSERT_TRUE(rows && !rows->empty());

    auto read = with<RQMessagePoint>([](RQMessagePoint& r) {
        r.ids = "12,15,20";
        r.pointType = 1;
    });
    expectSent(
        {.request = read, .path = "noticeMsg/read", .fields = {{"ids", "12,15,20"}, {"token", "<token>"}}});
    // Marking as read is silent when it succeeds. A message is accepted only together with a
    // failed request, so the test does not depend on the server accepting these ids.
    EXPECT_TRUE(messages.empty() || read->isRequestSuccess == false);

    // The id comes from the list just loaded, so the deletion has a real notice to remove and can
    // be required to succeed.
    std::string first = *(*rows)[0]->Id.str();
    expectSent({.request = with<RQMessageDelete>([&](RQMessageDelete& r) { r.ids = first; }),
                .path = "noticeMsg/delete",
                .fields = {{"ids", first}, {"token", "<token>"}},
                .succeeds = true,
                .message = "删除成功"});
}

// The requests whose fields follow from their inputs alone, with a user logged in.
TEST_F(RequestFieldsTest, EachRequestSendsItsFieldsInOrderWithTheToken) {
    logIn();
    // The requests are all built before the first is sent, and they are sent in table order. A row
    // that changes the account affects those after it.
    const Exchange exchanges[] = {
        {.request = with<RQMaintenanceHistory>([](RQMaintenanceHistory& r) { r.mark = "A4L"; }),
         .path = "maintenance/history",
         .fields = {{"mark", "A4L"}, {"token", "<token>"}}},
        {.request =
             with<RQMaintenanceDelete>([](RQMaintenanceDelete& r) { r.orderNos = "M20150315090000345678"; }),
         .path = "maintenance/delete",
         .fields = {{"orderNos", "M20150315090000345678"}, {"token", "<token>"}},
         .succeeds = true,
         .message = "删除成功"},
        {.request = with<RQInsuranceHistory>([](RQInsuranceHistory& r) { r.mark = "1101"; }),
         .path = "insurance/history",
         .fields = {{"mark", "1101"}, {"token", "<token>"}}},
        // One delete request serves both lists; its type picks the path.
        {.request = with<RQInsuranceDelete>([](RQInsuranceDelete& r) {
             // No verdict is given for the two deletions, so only the path and the joined ids are
             // checked, whatever the server says about these ids.
             r.deleteType = 0;
             r.ids = "9998,9999";
         }),
         .path = "insurance/delete",
         .fields = {{"ids", "9998,9999"}, {"token", "<token>"}}},
        {.request = with<RQInsuranceDelete>([](RQInsuranceDelete& r) {
             r.deleteType = 1;
             r.ids = "9998,9999";
         }),
         .path = "valuation/delete",
         .fields = {{"ids", "9998,9999"}, {"token", "<token>"}}},
        // Last: it changes the demo account's password.
        {.request = with<RQModifyPwd>([](RQModifyPwd& r) {
             // Only the two passwords are set, yet a phoneNo field is expected as well, so the
             // request has to supply the number itself. Unlike the reset, the two password fields
             // carry different values.
             r.thePassword = "korvane2015";
             r.theNewPassword = "korvane2016";
         }),
         .path = "user/updatePassword",
         .fields = {{"phoneNo", "13800138000"},
                    {"password", server->passwordMark("korvane2015")},
                    {"newPassword", server->passwordMark("korvane2016")},
                    {"token", "<token>"}},
         .succeeds = true,
         .message = "修改密码成功"},
    };
    // A fatal failure inside expectSent ends that row only, so the remaining rows are still sent
    // and reported.
    for (const auto& exchange : exchanges)
        expectSent(exchange);
}

} // namespace
