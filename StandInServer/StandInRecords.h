#pragma once

#include "StandInServer/StandInTypes.h"

#include <chrono>
#include <cstdint>
#include <string>

// The records the stand-in application keeps in memory. Those a fixture may seed are
// read from it with from_json (nlohmann's conversion, found by argument-dependent
// look-up); what refers to other fixture data (a brand, a policy, a model) is resolved
// by the application after reading.
namespace StandInRecords {

using Clock = std::chrono::system_clock;

struct User {
    long long id = 0;
    std::string phoneNo, displayName, salt, passwordHash;
    int64_t balanceFen = 0, totalRechargedFen = 0;
    std::string createTime, loginTime, updateTime, cityId, cityName, email, weixinNo;
    std::string regId, appType, appVersion, appModel, version;
    int isFromAppstore = 0;

    // Keeps only a salted hash of the password.
    void setPassword(const std::string& password);
    bool checkPassword(const std::string& password) const;
};

struct Session {
    long long userId = 0;
    Clock::time_point expires;
};

struct SmsCode {
    std::string code, type;
    Clock::time_point expires;
    int attemptsLeft = 0;
};

// What one phone number used of its codes in the day that began with its first code.
struct SmsDay {
    Clock::time_point began;
    int codesSent = 0;
    int wrongGuesses = 0;
};

// Wrong passwords given for one phone number, whether or not it has an account.
struct LoginFailures {
    int inARow = 0;
    Clock::time_point last, lockedUntil;
};

struct BalanceMove {
    long long id = 0, userId = 0;
    std::string name, mark, payWay, createTime;
    int64_t fen = 0;
    bool payout = false;
};

struct RechargeOrder {
    std::string orderNo;
    long long userId = 0;
    int64_t fen = 0;
    int type = 0; // 1 WeChat Pay, 2 Alipay
    bool paid = false;
    std::string prepayId;
    std::string createTime;
};

struct MaintenanceOrder {
    long long id = 0, userId = 0;
    std::string orderNo, brandId, brandName, mark, queryMark, queryTime, cjdId;
    int64_t fen = 0;
    int status = 0;
    OrderOutcome planned = OrderOutcome::NativeReport;
    Clock::time_point paidAt;
    std::string photo;
    size_t reportIndex = 0;
    std::string finishTime;
    bool deleted = false;
};

struct Notice {
    long long id = 0, userId = 0;
    std::string type, title, contents, readTime, createTime, orderNo, brandName, orderStatus, cjdId;
    bool deleted = false;
};

struct InsuranceQuery {
    long long id = 0, userId = 0;
    std::string companyId, policyNo, identification, mark, createTime;
    size_t policyIndex = 0;
    bool deleted = false;
};

struct Valuation {
    long long id = 0, userId = 0;
    StandInJson row;
    bool deleted = false;
};

// A valuation as the fixture gives it; the application prices it like a new one.
struct ValuationEntry {
    long long userId = 0;
    std::string modelId, zone, regDate, createTime;
    double mile = 0;
};

// The fixture's password is a test value: the user keeps only its salted hash.
void from_json(const StandInJson& json, User& user);
void from_json(const StandInJson& json, BalanceMove& move);
void from_json(const StandInJson& json, MaintenanceOrder& order);
void from_json(const StandInJson& json, Notice& notice);
void from_json(const StandInJson& json, InsuranceQuery& query);
void from_json(const StandInJson& json, ValuationEntry& entry);

} // namespace StandInRecords
