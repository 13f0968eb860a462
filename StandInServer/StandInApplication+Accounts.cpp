#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

using namespace StandInValues;

namespace {

constexpr auto kSmsLifetime = std::chrono::minutes(5);
constexpr int kSmsAttempts = 5;
// One code a minute per number, as an SMS gateway allows.
constexpr auto kSmsInterval = std::chrono::minutes(1);
// A code has four digits, so a number's codes may be guessed at only ten times a day
// (one chance in a thousand of finding one), and a number is sent ten codes a day.
constexpr auto kSmsDay = std::chrono::hours(24);
constexpr int kSmsCodesPerDay = 10;
constexpr int kSmsWrongGuessesPerDay = 10;
// Codes to all numbers together, so nobody can have the server text the whole country.
constexpr size_t kSmsPerMinute = 30;
// Five wrong passwords in a row lock a number's log-in for a quarter of an hour; wrong
// passwords further apart than that are not in a row.
constexpr int kLoginAttempts = 5;
constexpr auto kLoginLock = std::chrono::minutes(15);
constexpr const char* kLoginLocked = "密码错误次数过多，请15分钟后再试";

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
    // A code exists only after a send, which opened the number's day.
    SmsDay& day = m_smsDays[phoneNo];
    if (day.wrongGuesses >= kSmsWrongGuessesPerDay)
        return false;
    if (!StandInCrypto::equalConstantTime(it->second.code, code)) {
        // A few wrong guesses use the code up, so four digits cannot be tried through.
        ++day.wrongGuesses;
        if (--it->second.attemptsLeft <= 0)
            m_smsCodes.erase(it);
        return false;
    }
    m_smsCodes.erase(it);
    return true;
}

std::optional<std::string> StandInApplication::smsRefusal(const std::string& phoneNo) {
    auto at = now();
    auto sent = m_smsSent.find(phoneNo);
    if (sent != m_smsSent.end() && at - sent->second < kSmsInterval && at >= sent->second)
        return "验证码发送过于频繁，请1分钟后再试";
    auto day = m_smsDays.find(phoneNo);
    if (day != m_smsDays.end() && at - day->second.began < kSmsDay && at >= day->second.began &&
        (day->second.codesSent >= kSmsCodesPerDay || day->second.wrongGuesses >= kSmsWrongGuessesPerDay))
        return "今日验证码次数已用完，请明天再试";
    std::erase_if(m_smsLastMinute, [&](Clock::time_point time) { return at - time >= kSmsInterval || time > at; });
    if (m_smsLastMinute.size() >= kSmsPerMinute)
        return "短信发送繁忙，请稍后再试";
    return std::nullopt;
}

void StandInApplication::forgetStaleLimits() {
    auto at = now();
    std::erase_if(m_smsCodes, [&](auto& entry) { return entry.second.expires <= at; });
    std::erase_if(m_smsSent, [&](auto& entry) { return at - entry.second >= kSmsInterval; });
    std::erase_if(m_smsDays, [&](auto& entry) { return at - entry.second.began >= kSmsDay; });
}

bool StandInApplication::loginLocked(const std::string& phoneNo) const {
    auto it = m_loginFailures.find(phoneNo);
    return it != m_loginFailures.end() && it->second.lockedUntil > now();
}

void StandInApplication::countWrongPassword(const std::string& phoneNo) {
    // Every number counts, with or without an account, so the lock-out does not tell
    // which numbers have one. Numbers quiet for a quarter of an hour are forgotten.
    constexpr size_t kRemembered = 100000;
    auto at = now();
    if (m_loginFailures.size() >= kRemembered && !m_loginFailures.count(phoneNo))
        std::erase_if(m_loginFailures, [&](auto& entry) {
            return at - entry.second.last >= kLoginLock && entry.second.lockedUntil <= at;
        });
    if (m_loginFailures.size() >= kRemembered && !m_loginFailures.count(phoneNo))
        return;
    LoginFailures& failures = m_loginFailures[phoneNo];
    if (at - failures.last >= kLoginLock)
        failures.inARow = 0;
    failures.last = at;
    if (++failures.inARow >= kLoginAttempts) {
        failures.inARow = 0;
        failures.lockedUntil = at + kLoginLock;
    }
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
    std::string phoneNo = call.field("phoneNo");
    User* user = userByPhone(phoneNo);
    // One message for an unknown number and a wrong password, and the same lock-out for
    // both, so the answers do not tell which numbers have accounts.
    if (loginLocked(phoneNo))
        return ApiAnswer::failure(kLoginLocked);
    if (!user || !user->checkPassword(call.secret("password"))) {
        countWrongPassword(phoneNo);
        return ApiAnswer::failure("手机号或密码错误");
    }
    m_loginFailures.erase(phoneNo);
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
    std::string phoneNo = call.field("phoneNo"), password = call.secret("password");
    if (!validPhone(phoneNo))
        return ApiAnswer::failure("手机号格式不正确");
    if (userByPhone(phoneNo))
        return ApiAnswer::failure("该手机号已注册");
    if (password.size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    if (!consumeSmsCode(phoneNo, "1", call.secret("capctha")))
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
    std::string phoneNo = call.field("phoneNo"), password = call.secret("password");
    User* user = userByPhone(phoneNo);
    if (!user)
        return ApiAnswer::failure("该手机号未注册");
    auto repeated = call.request.bodyField("newPassword");
    if (repeated && *repeated != password)
        return ApiAnswer::failure("两次输入的密码不一致");
    if (password.size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    if (!consumeSmsCode(phoneNo, "2", call.secret("capctha")))
        return ApiAnswer::failure("验证码错误或已过期");
    user->setPassword(password);
    user->updateTime = nowText();
    // Whoever knew the old password is signed out everywhere.
    endSessions(user->id, "");
    m_loginFailures.erase(phoneNo);
    return ApiAnswer::success("密码修改成功");
}

ApiAnswer StandInApplication::userUpdatePassword(const ApiCall& call) {
    User* user = userById(call.userId);
    // The session decides whose password changes; a phone number of another account is refused.
    if (call.has("phoneNo") && call.field("phoneNo") != user->phoneNo)
        return ApiAnswer::failure("手机号与登录账号不符");
    // The old password is guessed no faster here than at log-in, and counts toward the same lock-out.
    if (loginLocked(user->phoneNo))
        return ApiAnswer::failure(kLoginLocked);
    if (!user->checkPassword(call.secret("password"))) {
        countWrongPassword(user->phoneNo);
        return ApiAnswer::failure("原密码错误");
    }
    m_loginFailures.erase(user->phoneNo);
    std::string newPassword = call.secret("newPassword");
    if (newPassword.size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    user->setPassword(newPassword);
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
    if (auto refusal = smsRefusal(phoneNo))
        return ApiAnswer::failure(*refusal);
    forgetStaleLimits();
    auto at = now();
    m_smsSent[phoneNo] = at;
    m_smsLastMinute.push_back(at);
    SmsDay& day = m_smsDays[phoneNo];
    if (day.codesSent == 0)
        day.began = at;
    ++day.codesSent;
    SmsCode sms{StandInCrypto::randomDigits(4), type, now() + kSmsLifetime, kSmsAttempts};
    m_smsCodes[phoneNo] = sms;
    // The code goes out as a text message would: to the console, never in the answer.
    if (m_console)
        m_console("[短信] " + phoneNo + "：您的验证码是" + sms.code + "，5分钟内有效。");
    return ApiAnswer::success("验证码发送成功");
}
