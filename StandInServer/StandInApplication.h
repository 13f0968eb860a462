#pragma once

#include "StandInServer/PaymentFormats.h"
#include "StandInServer/StandInRecords.h"
#include "StandInServer/StandInTypes.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Settings of the payment provider stand-in. Identifiers may come from the fixture;
// the keys never do: tests make their own, and a local run reads them from its
// environment.
struct PaymentProviderSettings {
    std::string alipayPartner;
    std::string alipaySeller;
    std::string alipayPublicKeyPem; // the merchant's RSA public key; empty refuses every Alipay payment
    std::string wechatAppId;
    std::string wechatMerchantId;
    std::string wechatMerchantKey; // empty refuses every WeChat Pay call
};

// StandInApplication is the state and the business rules of the application server
// stand-in: accounts, sessions and SMS codes, the catalogue, insurance and valuation
// queries, maintenance orders with their life cycle, the wallet, notices, push
// messages and the payment provider's side of a recharge. It is seeded from a fixture
// file and lives in memory only. Its definitions are split by area:
// StandInApplication.cpp (endpoint table, fixture, look-ups, calls) and
// StandInApplication+Accounts, +Catalogue, +Queries (insurance and valuation),
// +Maintenance, +Wallet (with the payment provider), +Notices and +Control.
//
// Every public operation takes one internal lock, so HTTP worker threads may call
// them side by side. Time is the server's own clock: the real time plus an offset that
// tests move with advanceClock(), so orders progress without anyone sleeping.
class StandInApplication {
  public:
    using Clock = std::chrono::system_clock;
    using Handler = ApiAnswer (StandInApplication::*)(const ApiCall&);

    struct Endpoint {
        const char* path;   // group/action, as after "/api/"
        const char* method; // the one method it answers
        bool needsSession;
        Handler handler;
    };
    // Every endpoint the application calls, in one table.
    static const std::vector<Endpoint>& endpoints();
    static const Endpoint* endpoint(std::string_view path);

    struct DemoAccount {
        std::string phoneNo;
        std::string password;
    };

    // Throws std::runtime_error when the fixture cannot be read or is malformed.
    StandInApplication(const std::filesystem::path& fixture, PaymentProviderSettings provider);

    // Where the server can be reached; used in the addresses of photos and web reports.
    void setBaseURL(std::string baseURL);
    // Where SMS texts go; standard output unless replaced.
    void setConsole(std::function<void(const std::string&)> console);

    // Runs one endpoint call: checks the session when the endpoint needs one (code -4
    // otherwise) and answers its envelope.
    ApiAnswer call(const Endpoint& endpoint, const ReceivedRequest& request);

    DemoAccount demoAccount() const;
    // The merchant the payment provider knows: the options' values, the fixture's where those
    // are empty. Fixed once the application is made.
    const PaymentProviderSettings& provider() const { return m_provider; }
    std::optional<std::string> lastSmsCode(const std::string& phoneNo) const;
    std::optional<int64_t> balanceFen(const std::string& phoneNo) const;
    std::optional<int> orderStatus(const std::string& orderNo) const;
    std::vector<std::string> orderNumbers(const std::string& phoneNo) const;
    // Moves a paid order one stage on, or straight to its end when an outcome is given.
    // False when there is no such order or it is not in progress.
    bool advanceOrder(const std::string& orderNo, std::optional<OrderOutcome> outcome);
    void advanceClock(std::chrono::seconds seconds);
    void setOrderDelay(std::chrono::seconds delay);
    Clock::time_point now() const;

    // Push relay: queue a payload for a registration id, or take every queued one.
    void queuePush(const std::string& regId, StandInJson payload);
    std::vector<StandInJson> takePushes(const std::string& regId);

    // Static content served beside the API.
    std::optional<std::string> webReportPage(const std::string& cjdId) const;
    std::optional<std::string> uploadedPhoto(const std::string& orderNo) const;

    // The payment provider's side.
    std::string wechatUnifiedOrder(const std::string& xml);
    StandInJson wechatCompletePayment(const StandInFields& payRequest);
    StandInJson alipayCompletePayment(const std::string& orderString);

    // Endpoint handlers, one per path (see endpoints()).
    ApiAnswer userLogin(const ApiCall&);
    ApiAnswer userLoginByToken(const ApiCall&);
    ApiAnswer userRegister(const ApiCall&);
    ApiAnswer userForgetPassword(const ApiCall&);
    ApiAnswer userUpdatePassword(const ApiCall&);
    ApiAnswer capcthaGetCapctha(const ApiCall&);
    ApiAnswer rechargeHistory(const ApiCall&);
    ApiAnswer paymentPrePay(const ApiCall&);
    ApiAnswer carBrandListForMaint(const ApiCall&);
    ApiAnswer carSerialGroupListBrandIdForMaint(const ApiCall&);
    ApiAnswer carBrandListForChe300(const ApiCall&);
    ApiAnswer carSerialListByBrandIdForChe300(const ApiCall&);
    ApiAnswer carModelListBySerialForChe300(const ApiCall&);
    ApiAnswer che300GetProvs(const ApiCall&);
    ApiAnswer che300GetCities(const ApiCall&);
    ApiAnswer companyListAll(const ApiCall&);
    ApiAnswer insuranceSearch(const ApiCall&);
    ApiAnswer insuranceDetail(const ApiCall&);
    ApiAnswer insuranceHistory(const ApiCall&);
    ApiAnswer insuranceDelete(const ApiCall&);
    ApiAnswer valuationSearch(const ApiCall&);
    ApiAnswer valuationHistory(const ApiCall&);
    ApiAnswer valuationDelete(const ApiCall&);
    ApiAnswer maintenanceCreateOrder(const ApiCall&);
    ApiAnswer maintenancePay(const ApiCall&);
    ApiAnswer maintenanceHistory(const ApiCall&);
    ApiAnswer maintenanceDetail(const ApiCall&);
    ApiAnswer maintenanceGetCjdReport(const ApiCall&);
    ApiAnswer maintenanceDelete(const ApiCall&);
    ApiAnswer noticeMsgListNotice(const ApiCall&);
    ApiAnswer noticeMsgRead(const ApiCall&);
    ApiAnswer noticeMsgDelete(const ApiCall&);
    ApiAnswer versionCheckNew(const ApiCall&);

  private:
    using User = StandInRecords::User;
    using Session = StandInRecords::Session;
    using SmsCode = StandInRecords::SmsCode;
    using SmsDay = StandInRecords::SmsDay;
    using LoginFailures = StandInRecords::LoginFailures;
    using BalanceMove = StandInRecords::BalanceMove;
    using RechargeOrder = StandInRecords::RechargeOrder;
    using MaintenanceOrder = StandInRecords::MaintenanceOrder;
    using Notice = StandInRecords::Notice;
    using InsuranceQuery = StandInRecords::InsuranceQuery;
    using Valuation = StandInRecords::Valuation;

    void loadFixture(const StandInJson& fixture);
    std::string timeText(Clock::time_point at) const;
    std::string nowText() const { return timeText(now()); }
    std::string newNumber(const char* prefix) const;
    // Which fixture report a new order of the user finishes with.
    size_t newOrderReport(long long userId, long long orderId) const;
    User* userById(long long id);
    const User* userById(long long id) const;
    User* userByPhone(const std::string& phoneNo);
    const User* userByPhone(const std::string& phoneNo) const;
    MaintenanceOrder* orderOf(long long userId, const std::string& orderNo);
    StandInJson userJson(const User& user, const std::string& token) const;
    std::string issueToken(long long userId);
    // Ends every session of the user but the one with `keptToken`.
    void endSessions(long long userId, const std::string& keptToken);
    bool consumeSmsCode(const std::string& phoneNo, const std::string& type, const std::string& code);
    // Why no code may be sent to the number now, or nullopt when one may.
    std::optional<std::string> smsRefusal(const std::string& phoneNo);
    // Forgets codes, days and failures that no longer count, so their maps stay bounded.
    void forgetStaleLimits();
    bool loginLocked(const std::string& phoneNo) const;
    void countWrongPassword(const std::string& phoneNo);
    const StandInJson* maintenanceBrand(const std::string& brandId) const;
    StandInJson insuranceReportJson(size_t policyIndex) const;
    StandInJson insuranceRowJson(const InsuranceQuery& query) const;
    StandInJson orderRowJson(const MaintenanceOrder& order) const;
    std::optional<std::pair<std::string, std::string>> cityOfZone(const std::string& zone) const;
    // The model with this id and the name of its series.
    std::optional<std::pair<const StandInJson*, std::string>>
    valuationModel(const std::string& modelId) const;
    StandInJson valuationRow(long long id, long long userId, const StandInJson& model,
                             const std::string& seriesName, const std::string& regDate,
                             const std::string& zone, const std::string& cityName, double mile,
                             const std::string& createTime) const;
    void addBalanceMove(long long userId, std::string name, int64_t fen, bool payout, std::string payWay);
    void notifyOrder(MaintenanceOrder& order);
    void notifyBalance(long long userId, int64_t fen, const std::string& payWay);
    void pushToUser(long long userId, StandInJson payload);
    void progressOrders();
    void setOrderStatus(MaintenanceOrder& order, int status);
    void finishOrder(MaintenanceOrder& order, OrderOutcome outcome);
    std::optional<std::string> creditRecharge(const std::string& orderNo, int type, int64_t fen);
    std::vector<long long> parseIds(const std::string& text) const;

    mutable std::mutex m_mutex;
    std::function<void(const std::string&)> m_console;
    std::string m_baseURL;
    PaymentProviderSettings m_provider;
    Clock::duration m_clockOffset{};
    std::chrono::seconds m_orderDelay{1800};
    std::chrono::hours m_sessionLifetime{24 * 30};
    mutable long long m_nextId = 1000;

    DemoAccount m_demo;
    StandInJson m_versionInfo;
    StandInJson m_maintenanceMakes, m_maintenanceBrands, m_valuationMakes, m_valuationSeries,
        m_valuationModels;
    StandInJson m_provinces, m_cities, m_insurers, m_policies, m_maintenanceReports, m_failureReasons;
    std::vector<User> m_users;
    std::map<std::string, Session> m_sessions;
    std::map<std::string, SmsCode> m_smsCodes;          // by phone number
    std::map<std::string, Clock::time_point> m_smsSent; // when a number was last sent a code
    std::map<std::string, SmsDay> m_smsDays;            // by phone number
    std::deque<Clock::time_point> m_smsLastMinute;      // every code sent in the last minute
    std::map<std::string, LoginFailures> m_loginFailures; // by phone number
    std::vector<BalanceMove> m_balanceMoves;
    std::map<std::string, RechargeOrder> m_rechargeOrders;
    std::map<std::string, std::string> m_prepayOrders; // prepay id to recharge order number
    std::vector<MaintenanceOrder> m_orders;
    std::vector<Notice> m_notices;
    std::vector<InsuranceQuery> m_insuranceQueries;
    std::vector<Valuation> m_valuations;
    std::map<std::string, std::deque<StandInJson>> m_pushQueues;
};
