#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

using namespace StandInValues;

namespace {

constexpr auto kSmsLifetime = std::chrono::minutes(5);
constexpr int kSmsAttempts = 5;
// One code a minute per number, as an SMS gateway allows.
constexpr auto kSmsInterval = std::chrono::minutes(1);
// Five wrong passwords in a row lock the account's log-in for a quarter of an hour.
constexpr int kLoginAttempts = 5;
constexpr auto kLoginLock = std::chrono::minutes(15);

} // namespace

// MARK: - Sessions and SMS codes

std::string StandInApplication::issueToken(long long userId) {
    std::string token = StandInCrypto::randomHex(16);
    m_sessions[token] = Session{userId, now() + m_sessionLifetime};
    return token;
}

bool StandInApplication::consumeSmsCode(const std::string& phoneNo, const std::string& type,
                                        const std::string& code) {
    auto it = m_smsCodes.find(phoneNo);
    if (it == m_smsCodes.end() || it->second.type != type || it->second.expires <= now())
        return false;
    if (!StandInCrypto::equalConstantTime(it->second.code, code)) {
        // A few wrong guesses use the code up, so four digits cannot be tried through.
        if (--it->second.attemptsLeft <= 0)
            m_smsCodes.erase(it);
        return false;
    }
    m_smsCodes.erase(it);
    return true;
}

void StandInApplication::endSessions(long long userId, const std::string& keptToken) {
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->second.userId == userId && it->first != keptToken ? m_sessions.erase(it) : std::next(it);
}

StandInJson StandInApplication::userJson(const User& user, const std::string& token) const {
    // The stored password and its salt never leave the server.
    StandInJson json = StandInJson::object();
    json["id"] = user.id;
    json["displayName"] = user.displayName;
    json["phoneNo"] = user.phoneNo;
    json["weixinNo"] = user.weixinNo;
    json["markDisabled"] = "0";
    json["createTime"] = user.createTime;
    json["cityId"] = user.cityId;
    json["totalMoney"] = yuan(user.totalRechargedFen);
    json["loginTime"] = user.loginTime;
    json["updateTime"] = user.updateTime;
    json["serviceMoney"] = "0.00";
    json["version"] = user.version;
    json["email"] = user.email;
    json["token"] = token;
    json["serialGroupName"] = "";
    json["appModel"] = user.appModel;
    json["cityName"] = user.cityName;
    json["remainMoney"] = yuan(user.balanceFen);
    json["isCjd"] = 0;
    json["serialGroupId"] = "";
    json["regId"] = user.regId;
    json["appType"] = user.appType;
    json["appVersion"] = user.appVersion;
    json["isFromAppstore"] = user.isFromAppstore;
    json["isDisabled"] = 0;
    return json;
}

// MARK: - Account endpoints

ApiAnswer StandInApplication::userLogin(const ApiCall& call) {
    User* user = userByPhone(call.field("phoneNo"));
    // One message for an unknown number and a wrong password, so the answer does not
    // tell which numbers have accounts.
    if (user && user->lockedUntil > now())
        return ApiAnswer::failure("密码错误次数过多，请15分钟后再试");
    if (!user || !user->checkPassword(call.field("password"))) {
        if (user && ++user->failedLogins >= kLoginAttempts) {
            user->failedLogins = 0;
            user->lockedUntil = now() + kLoginLock;
        }
        return ApiAnswer::failure("手机号或密码错误");
    }
    user->failedLogins = 0;
    user->loginTime = nowText();
    user->appType = call.field("appType");
    user->appVersion = call.field("appVersion");
    user->appModel = call.field("appModel");
    user->version = call.field("version");
    user->isFromAppstore = call.request.header("isFromAppstore").value_or("") == "1" ? 1 : 0;
    if (!call.field("regId").empty())
        user->regId = call.field("regId");
    return ApiAnswer::success("登录成功", userJson(*user, issueToken(user->id)));
}

ApiAnswer StandInApplication::userLoginByToken(const ApiCall& call) {
    User* user = userById(call.userId);
    user->loginTime = nowText();
    if (call.request.header("isFromAppstore"))
        user->isFromAppstore = *call.request.header("isFromAppstore") == "1" ? 1 : 0;
    // The session keeps its token: a token log-in only confirms it.
    return ApiAnswer::success("登录成功", userJson(*user, call.request.bodyField("token").value_or("")));
}

ApiAnswer StandInApplication::userRegister(const ApiCall& call) {
    std::string phoneNo = call.field("phoneNo"), password = call.field("password");
    if (!validPhone(phoneNo))
        return ApiAnswer::failure("手机号格式不正确");
    if (userByPhone(phoneNo))
        return ApiAnswer::failure("该手机号已注册");
    if (password.size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    if (!consumeSmsCode(phoneNo, "1", call.field("capctha")))
        return ApiAnswer::failure("验证码错误或已过期");
    User user;
    user.id = m_nextId++;
    user.phoneNo = phoneNo;
    user.displayName = phoneNo;
    user.createTime = user.updateTime = nowText();
    user.regId = call.field("regId");
    user.appType = call.field("appType");
    user.appVersion = call.field("appVersion");
    user.appModel = call.field("appModel");
    user.setPassword(password);
    m_users.push_back(std::move(user));
    return ApiAnswer::success("注册成功");
}

ApiAnswer StandInApplication::userForgetPassword(const ApiCall& call) {
    std::string phoneNo = call.field("phoneNo"), password = call.field("password");
    User* user = userByPhone(phoneNo);
    if (!user)
        return ApiAnswer::failure("该手机号未注册");
    if (call.has("newPassword") && call.field("newPassword") != password)
        return ApiAnswer::failure("两次输入的密码不一致");
    if (password.size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    if (!consumeSmsCode(phoneNo, "2", call.field("capctha")))
        return ApiAnswer::failure("验证码错误或已过期");
    user->setPassword(password);
    user->updateTime = nowText();
    // Whoever knew the old password is signed out everywhere.
    endSessions(user->id, "");
    user->lockedUntil = {};
    return ApiAnswer::success("密码修改成功");
}

ApiAnswer StandInApplication::userUpdatePassword(const ApiCall& call) {
    User* user = userById(call.userId);
    // The session decides whose password changes; a phone number of another account is refused.
    if (call.has("phoneNo") && call.field("phoneNo") != user->phoneNo)
        return ApiAnswer::failure("手机号与登录账号不符");
    if (!user->checkPassword(call.field("password")))
        return ApiAnswer::failure("原密码错误");
    if (call.field("newPassword").size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    user->setPassword(call.field("newPassword"));
    user->updateTime = nowText();
    // The account's other sessions end; the one that changed the password stays.
    endSessions(user->id, call.request.bodyField("token").value_or(""));
    return ApiAnswer::success("密码修改成功");
}

ApiAnswer StandInApplication::capcthaGetCapctha(const ApiCall& call) {
    std::string phoneNo = call.field("phoneNo"), type = call.field("type");
    if (!validPhone(phoneNo))
        return ApiAnswer::failure("手机号格式不正确");
    if (type == "1" && userByPhone(phoneNo))
        return ApiAnswer::failure("该手机号已注册");
    if (type == "2" && !userByPhone(phoneNo))
        return ApiAnswer::failure("该手机号未注册");
    if (type != "1" && type != "2")
        return ApiAnswer::failure("验证码类型不正确");
    auto sent = m_smsSent.find(phoneNo);
    if (sent != m_smsSent.end() && now() - sent->second < kSmsInterval)
        return ApiAnswer::failure("验证码发送过于频繁，请1分钟后再试");
    m_smsSent[phoneNo] = now();
    SmsCode sms{StandInCrypto::randomDigits(4), type, now() + kSmsLifetime, kSmsAttempts};
    m_smsCodes[phoneNo] = sms;
    // The code goes out as a text message would: to the console, never in the answer.
    if (m_console)
        m_console("[短信] " + phoneNo + "：您的验证码是" + sms.code + "，5分钟内有效。");
    return ApiAnswer::success("验证码发送成功");
}
