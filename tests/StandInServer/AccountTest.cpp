/*
 * Checks the server's account calls over HTTP: log-in, texted codes, registration, password reset
 * and change, and the version check. Each test posts a form or gets an address, then judges the
 * answer's code, where 0 means success, along with its message and data. What an answer must not
 * reveal, such as a texted code, is read from the server object directly, as are the requests it
 * recorded. Several tests chain calls, since a code has to be requested before it can be used and
 * a changed password is proved by logging in again.
 */
#include "tests/StandInServer/StandInTestClient.h"

using namespace standin_test;

class StandInAccountTest : public ServerTest {};

TEST_F(StandInAccountTest, LogInAnswersTheUserRecordWithAFreshTokenAndNoPassword) {
    auto demo = server->demoAccount();
    // The first list is the form body and the second the request headers; isFromAppstore travels
    // as a header.
    Answer answer = post("user/login",
                         {{"phoneNo", demo.phoneNo},
                          {"password", demo.password},
                          {"regId", "reg-7"},
                          {"appType", "iOS"},
                          {"appVersion", "8.1.2"},
                          {"appModel", "iPhone7,2"},
                          {"version", "1.0.0"}},
                         {{"isFromAppstore", "1"}});
    ASSERT_EQ(answer.code(), 0) << answer.body;
    EXPECT_EQ(answer.msg(), "登录成功");
    const StandInJson& user = answer.data();
    for (const char* key : {"displayName", "phoneNo",    "weixinNo",    "markDisabled",    "createTime",
                            "cityId",      "totalMoney", "loginTime",   "updateTime",      "serviceMoney",
                            "version",     "email",      "token",       "serialGroupName", "appModel",
                            "cityName",    "id",         "remainMoney", "isCjd",           "serialGroupId",
                            "regId",       "appType",    "appVersion",  "isFromAppstore",  "isDisabled"})
        EXPECT_TRUE(user.contains(key)) << key;
    EXPECT_FALSE(user.contains("password"));
    EXPECT_FALSE(user.contains("salt"));
    EXPECT_EQ(user["phoneNo"], demo.phoneNo);
    // The header arrived as text "1" but comes back in the record as a number.
    EXPECT_EQ(user["isFromAppstore"], 1);
    EXPECT_EQ(user["regId"], "reg-7");
    EXPECT_DOUBLE_EQ(user["remainMoney"].get<double>(), 110.0);
    EXPECT_EQ(user["token"].get<std::string>().size(), 32u);

    auto received = server->lastReceived("user/login");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->header("isFromAppstore"), "1");
    EXPECT_EQ(received->field("appModel"), "iPhone7,2");

    std::string second = login(demo.phoneNo, demo.password);
    // The first token came from the log-in above, so the same credentials must not hand out the
    // same token twice.
    EXPECT_NE(second, user["token"].get<std::string>()) << "every password log-in gets its own token";
}

TEST_F(StandInAccountTest, LogInRefusesWrongCredentialsWithOneMessage) {
    auto demo = server->demoAccount();
    Answer wrongPassword = post("user/login", {{"phoneNo", demo.phoneNo}, {"password", "wrong-password"}});
    Answer unknownPhone = post("user/login", {{"phoneNo", "13011112222"}, {"password", demo.password}});
    EXPECT_NE(wrongPassword.code(), 0);
    // The messages are compared with each other rather than with a fixed text: a different one for
    // an unknown number would reveal which numbers are registered.
    EXPECT_EQ(wrongPassword.msg(), unknownPhone.msg());
    EXPECT_NE(unknownPhone.code(), 0);
    EXPECT_FALSE(wrongPassword.json.contains("data"));
}

TEST_F(StandInAccountTest, TokenLogInConfirmsTheSameToken) {
    std::string token = demoToken();
    Answer answer = call("user/loginByToken", token);
    ASSERT_EQ(answer.code(), 0);
    EXPECT_EQ(answer.data()["token"], token);
    // Asked twice to show that confirming a token neither replaces it nor uses it up.
    EXPECT_EQ(call("user/loginByToken", token).data()["token"], token);
}

TEST_F(StandInAccountTest, RegistrationNeedsTheTextedCodeWhichNeverComesInTheAnswer) {
    const std::string phone = "13712345678";
    // The query starts with "?&", which leaves an empty first pair. The server has to skip it and
    // still read both fields, as checked below.
    Answer code = get("/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1");
    ASSERT_EQ(code.code(), 0) << code.body;
    EXPECT_NE(code.msg().find("成功"), std::string::npos);
    EXPECT_FALSE(code.json.contains("data"));
    auto sms = server->lastSmsCode(phone);
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->size(), 4u);
    // Searches the whole body, not just the message, so the code can't slip out through another
    // field.
    EXPECT_EQ(code.body.find(*sms), std::string::npos);
    // Must be an ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(console.empty());
    EXPECT_NE(console.back().find(*sms), std::string::npos) << "the code is shown on the console";

    auto request = server->lastReceived("capctha/getCapctha");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->target, "/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1");
    EXPECT_EQ(request->field("phoneNo"), phone);
    EXPECT_EQ(request->field("type"), "1");

    // Picks a wrong code that is sure to differ from the real one, whatever was drawn.
    std::string wrong = *sms == "0000" ? "1111" : "0000";
    EXPECT_EQ(post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", wrong}}).msg(),
              "验证码错误或已过期");
    // The right code still works after one wrong guess; only repeated guesses use it up.
    Answer registered =
        post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", *sms}});
    EXPECT_EQ(registered.code(), 0) << registered.body;
    EXPECT_EQ(registered.msg(), "注册成功");
    EXPECT_FALSE(login(phone, "secret1").empty());
    // The number is taken by now, and that is reported in place of anything about the spent code.
    // A new code of type 1 is refused for the same reason.
    EXPECT_EQ(post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", *sms}}).msg(),
              "该手机号已注册");
    EXPECT_EQ(get("/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1").msg(), "该手机号已注册");
}

TEST_F(StandInAccountTest, ACodeExpiresAndIsUsedUpByGuesses) {
    const std::string phone = "13712340000";
    get("/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1");
    std::string code = *server->lastSmsCode(phone);
    // Moves the server's clock on instead of waiting; after six minutes the correct code is
    // refused.
    server->advanceClock(std::chrono::minutes(6));
    EXPECT_NE(post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", code}}).code(),
              0);

    get("/api/capctha/getCapctha?&phoneNo=" + phone + "&type=1");
    code = *server->lastSmsCode(phone);
    std::string wrong = code == "0000" ? "1111" : "0000";
    // Five wrong guesses spend the fresh code, so the right one fails on the sixth try although no
    // time has passed on the moved clock.
    for (int i = 0; i < 5; ++i)
        post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", wrong}});
    EXPECT_NE(post("user/register", {{"phoneNo", phone}, {"password", "secret1"}, {"capctha", code}}).code(),
              0);
}

TEST_F(StandInAccountTest, ForgottenPasswordIsResetWithAResetCode) {
    auto demo = server->demoAccount();
    // Type 2 is the reverse of type 1: it needs a number that is already registered.
    EXPECT_EQ(get("/api/capctha/getCapctha?&phoneNo=13000000001&type=2").msg(), "该手机号未注册");
    ASSERT_EQ(get("/api/capctha/getCapctha?&phoneNo=" + demo.phoneNo + "&type=2").code(), 0);
    std::string code = *server->lastSmsCode(demo.phoneNo);
    Answer reset = post("user/forgetPassword", {{"phoneNo", demo.phoneNo},
                                                {"password", "brand-new-1"},
                                                {"newPassword", "brand-new-1"},
                                                {"capctha", code}});
    EXPECT_EQ(reset.code(), 0) << reset.body;
    EXPECT_NE(reset.msg().find("成功"), std::string::npos);
    // Both sides are checked: the old password has stopped working and the new one logs in.
    EXPECT_NE(post("user/login", {{"phoneNo", demo.phoneNo}, {"password", demo.password}}).code(), 0);
    EXPECT_FALSE(login(demo.phoneNo, "brand-new-1").empty());
}

TEST_F(StandInAccountTest, PasswordChangeChecksTheCurrentPasswordAndTheSessionsOwner) {
    auto demo = server->demoAccount();
    std::string token = demoToken();
    struct Case {
        std::string phoneNo, password, newPassword;
        bool succeeds;
    } cases[] = {
        {demo.phoneNo, "not-the-password", "changed-1", false},
        {"13900139000", demo.password, "changed-1", false}, // another account's number
        {demo.phoneNo, demo.password, "short", false},
        {demo.phoneNo, demo.password, "changed-1", true},
    };
    for (auto& c : cases) {
        Answer answer =
            call("user/updatePassword", token,
                 {{"phoneNo", c.phoneNo}, {"password", c.password}, {"newPassword", c.newPassword}});
        // Comparing two booleans lets one line cover refusals and success alike, and the body is
        // printed if they differ.
        EXPECT_EQ(answer.code() == 0, c.succeeds) << answer.body;
    }
    EXPECT_FALSE(login(demo.phoneNo, "changed-1").empty());
}

TEST_F(StandInAccountTest, VersionCheckTellsWhetherAnUpdateExists) {
    Answer older = post("version/checkNew", {{"appType", "iOS"}, {"appVersion", "0.9.9"}});
    ASSERT_EQ(older.code(), 0);
    for (const char* key : {"appVersion", "url", "needUpdate", "mark"})
        EXPECT_TRUE(older.data().contains(key)) << key;
    EXPECT_TRUE(older.data()["needUpdate"].get<bool>());
    // An app at 1.0.0 needs no update while 0.9.9 does. The app type is left out here, and the
    // answer still carries the flag.
    EXPECT_FALSE(post("version/checkNew", {{"appVersion", "1.0.0"}}).data()["needUpdate"].get<bool>());
}

TEST_F(StandInAccountTest, FormValuesArriveDecoded) {
    std::string token = demoToken();
    // The value holds a space, an ampersand and an equals sign. Sent unescaped, "&x=1" would be
    // split off as a field of its own.
    call("valuation/history", token, {{"modelName", "奥迪 A4L&x=1"}});
    auto request = server->lastReceived("valuation/history");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("modelName"), "奥迪 A4L&x=1");
    EXPECT_EQ(request->field("token"), token);
    // %E5%A5%A5 is the UTF-8 form of the first character, so the stored body is still encoded
    // while field() returns decoded text.
    EXPECT_NE(request->body.find("%E5%A5%A5"), std::string::npos) << "the raw body is kept as sent";
}
