#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kSessionExpired = "token无效或失效";
constexpr const char* kDone = "操作成功";
constexpr int kPageSize = 10;
constexpr auto kSmsLifetime = std::chrono::minutes(5);
constexpr int kSmsAttempts = 5;

// Reads a fixture value that may be written as a text or a number.
std::string text(const StandInJson& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    if (it->is_number())
        return it->dump();
    return {};
}

double number(const StandInJson& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        try {
            return std::stod(it->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

const StandInJson& member(const StandInJson& object, const char* key) {
    static const StandInJson empty = StandInJson::array();
    auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

bool validPhone(const std::string& phoneNo) {
    return phoneNo.size() == 11 && phoneNo[0] == '1' &&
           std::all_of(phoneNo.begin(), phoneNo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

double yuan(int64_t fen) {
    return static_cast<double>(fen) / 100.0;
}

double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator))
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

// Mileage in units of 10,000 km, without trailing zeros: 4.5, 10, 0.25.
std::string mileText(double mile) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", mile);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// MARK: - Endpoint table

const std::vector<StandInApplication::Endpoint>& StandInApplication::endpoints() {
    using A = StandInApplication;
    static const std::vector<Endpoint> table = {
        {"user/login", false, &A::userLogin},
        {"user/loginByToken", true, &A::userLoginByToken},
        {"user/register", false, &A::userRegister},
        {"user/forgetPassword", false, &A::userForgetPassword},
        {"user/updatePassword", true, &A::userUpdatePassword},
        {"capctha/getCapctha", false, &A::capcthaGetCapctha},
        {"recharge/history", true, &A::rechargeHistory},
        {"payment/prePay", true, &A::paymentPrePay},
        {"carBrand/listForMaint", true, &A::carBrandListForMaint},
        {"carSerialGroup/listBrandIdForMaint", true, &A::carSerialGroupListBrandIdForMaint},
        {"carBrand/listForChe300", true, &A::carBrandListForChe300},
        {"carSerial/listByBrandIdForChe300", true, &A::carSerialListByBrandIdForChe300},
        {"carModel/listBySerialForChe300", true, &A::carModelListBySerialForChe300},
        {"che300/getProvs", true, &A::che300GetProvs},
        {"che300/getCities", true, &A::che300GetCities},
        {"company/listAll", true, &A::companyListAll},
        {"insurance/search", true, &A::insuranceSearch},
        {"insurance/detail", true, &A::insuranceDetail},
        {"insurance/history", true, &A::insuranceHistory},
        {"insurance/delete", true, &A::insuranceDelete},
        {"valuation/search", true, &A::valuationSearch},
        {"valuation/history", true, &A::valuationHistory},
        {"valuation/delete", true, &A::valuationDelete},
        {"maintenance/createOrder", true, &A::maintenanceCreateOrder},
        {"maintenance/pay", true, &A::maintenancePay},
        {"maintenance/history", true, &A::maintenanceHistory},
        {"maintenance/detail", true, &A::maintenanceDetail},
        {"maintenance/getCjdReport", true, &A::maintenanceGetCjdReport},
        {"maintenance/delete", true, &A::maintenanceDelete},
        {"noticeMsg/listNotice", true, &A::noticeMsgListNotice},
        {"noticeMsg/read", true, &A::noticeMsgRead},
        {"noticeMsg/delete", true, &A::noticeMsgDelete},
        {"version/checkNew", false, &A::versionCheckNew},
    };
    return table;
}

const StandInApplication::Endpoint* StandInApplication::endpoint(std::string_view path) {
    for (auto& entry : endpoints())
        if (path == entry.path)
            return &entry;
    return nullptr;
}

// MARK: - Set-up

StandInApplication::StandInApplication(const std::filesystem::path& fixture, PaymentProviderSettings provider)
    : m_console([](const std::string& line) { std::cout << line << std::endl; }),
      m_provider(std::move(provider)) {
    std::ifstream in(fixture);
    if (!in)
        throw std::runtime_error("cannot read the fixture " + fixture.string());
    StandInJson json;
    try {
        json = StandInJson::parse(in);
    } catch (const std::exception& error) {
        throw std::runtime_error("the fixture " + fixture.string() + " is not JSON: " + error.what());
    }
    loadFixture(json);
}

void StandInApplication::loadFixture(const StandInJson& fixture) {
    if (!fixture.is_object())
        throw std::runtime_error("the fixture must be a JSON object");
    const StandInJson& provider = member(fixture, "provider");
    if (provider.is_object()) {
        if (m_provider.alipayPartner.empty())
            m_provider.alipayPartner = text(provider, "alipayPartner");
        if (m_provider.alipaySeller.empty())
            m_provider.alipaySeller = text(provider, "alipaySeller");
        if (m_provider.wechatAppId.empty())
            m_provider.wechatAppId = text(provider, "wechatAppId");
        if (m_provider.wechatMerchantId.empty())
            m_provider.wechatMerchantId = text(provider, "wechatMerchantId");
    }
    if (fixture.contains("orderDelaySeconds"))
        m_orderDelay = std::chrono::seconds(static_cast<long long>(number(fixture, "orderDelaySeconds")));
    m_versionInfo = fixture.value("version", StandInJson::object());
    m_maintenanceMakes = member(fixture, "maintenanceMakes");
    m_maintenanceBrands = fixture.value("maintenanceBrands", StandInJson::object());
    m_valuationMakes = member(fixture, "valuationMakes");
    m_valuationSeries = fixture.value("valuationSeries", StandInJson::object());
    m_valuationModels = fixture.value("valuationModels", StandInJson::object());
    m_provinces = member(fixture, "provinces");
    m_cities = fixture.value("cities", StandInJson::object());
    m_insurers = member(fixture, "insurers");
    m_policies = member(fixture, "insurancePolicies");
    m_maintenanceReports = member(fixture, "maintenanceReports");
    m_failureReasons = member(fixture, "failureReasons");
    if (m_maintenanceReports.empty() || m_failureReasons.empty())
        throw std::runtime_error("the fixture needs maintenanceReports and failureReasons");

    for (auto& entry : member(fixture, "users")) {
        User user;
        user.id = static_cast<long long>(number(entry, "id"));
        user.phoneNo = text(entry, "phoneNo");
        user.displayName = text(entry, "displayName");
        user.cityId = text(entry, "cityId");
        user.cityName = text(entry, "cityName");
        user.email = text(entry, "email");
        user.weixinNo = text(entry, "weixinNo");
        user.createTime = text(entry, "createTime");
        user.updateTime = user.createTime;
        user.balanceFen = PaymentFormats::yuanToFen(text(entry, "balance")).value_or(0);
        user.totalRechargedFen =
            PaymentFormats::yuanToFen(text(entry, "totalMoney")).value_or(user.balanceFen);
        // The fixture's passwords are test values; only their salted hashes are kept.
        std::string password = text(entry, "password");
        setPassword(user, password);
        if (m_demo.phoneNo.empty() || entry.value("demo", false))
            m_demo = {user.phoneNo, password};
        m_nextId = std::max(m_nextId, user.id + 1);
        m_users.push_back(std::move(user));
    }
    if (m_users.empty())
        throw std::runtime_error("the fixture needs at least one user");

    for (auto& entry : member(fixture, "balanceHistory")) {
        BalanceMove move;
        move.id = m_nextId++;
        move.userId = static_cast<long long>(number(entry, "userId"));
        move.name = text(entry, "name");
        move.mark = text(entry, "mark");
        move.payWay = text(entry, "payWay");
        move.createTime = text(entry, "createTime");
        move.fen = PaymentFormats::yuanToFen(text(entry, "money")).value_or(0);
        move.payout = number(entry, "isPayout") != 0;
        m_balanceMoves.push_back(std::move(move));
    }
    for (auto& entry : member(fixture, "maintenanceOrders")) {
        MaintenanceOrder order;
        order.id = m_nextId++;
        order.userId = static_cast<long long>(number(entry, "userId"));
        order.orderNo = text(entry, "orderNo");
        order.brandId = text(entry, "brandId");
        const StandInJson* brand = maintenanceBrand(order.brandId);
        order.brandName = brand ? text(*brand, "name") : "";
        order.fen = brand ? static_cast<int64_t>(std::llround(number(*brand, "serviceMoney") * 100)) : 0;
        order.mark = text(entry, "mark");
        order.queryMark = text(entry, "queryMark");
        order.queryTime = text(entry, "queryTime");
        order.finishTime = text(entry, "finishTime");
        order.status = static_cast<int>(number(entry, "status"));
        std::string outcome = text(entry, "outcome");
        order.planned = outcome == "web"      ? OrderOutcome::WebReport
                        : outcome == "failed" ? OrderOutcome::Failed
                                              : OrderOutcome::NativeReport;
        order.reportIndex = static_cast<size_t>(number(entry, "report"));
        order.paidAt = now();
        if (order.status == 4 && order.planned == OrderOutcome::WebReport)
            order.cjdId = text(entry, "cjdId");
        m_orders.push_back(std::move(order));
    }
    for (auto& entry : member(fixture, "notices")) {
        Notice notice;
        notice.id = m_nextId++;
        notice.userId = static_cast<long long>(number(entry, "userId"));
        notice.type = text(entry, "type");
        notice.title = text(entry, "title");
        notice.contents = text(entry, "contents");
        notice.readTime = text(entry, "readTime");
        notice.createTime = text(entry, "createTime");
        notice.orderNo = text(entry, "orderNo");
        notice.brandName = text(entry, "brandName");
        notice.orderStatus = text(entry, "orderStatus");
        notice.cjdId = text(entry, "cjdId");
        m_notices.push_back(std::move(notice));
    }
    for (auto& entry : member(fixture, "insuranceHistory")) {
        InsuranceQuery query;
        query.id = m_nextId++;
        query.userId = static_cast<long long>(number(entry, "userId"));
        query.policyNo = text(entry, "policyNo");
        query.mark = text(entry, "mark");
        query.createTime = text(entry, "createTime");
        bool found = false;
        for (size_t i = 0; i < m_policies.size(); ++i) {
            if (text(m_policies[i], "policyNo") == query.policyNo) {
                query.policyIndex = i;
                query.companyId = text(m_policies[i], "companyId");
                query.identification = text(m_policies[i], "identification");
                found = true;
            }
        }
        if (!found)
            throw std::runtime_error("insurance history names an unknown policy " + query.policyNo);
        m_insuranceQueries.push_back(std::move(query));
    }
    for (auto& entry : member(fixture, "valuationHistory")) {
        std::string modelId = text(entry, "modelId");
        const StandInJson* model = nullptr;
        std::string seriesName;
        for (auto& [serialId, models] : m_valuationModels.items()) {
            for (auto& candidate : models) {
                if (text(candidate, "id") == modelId) {
                    model = &candidate;
                    for (auto& [makeId, series] : m_valuationSeries.items())
                        for (auto& one : series)
                            if (text(one, "id") == serialId)
                                seriesName = text(one, "name");
                }
            }
        }
        auto city = cityOfZone(text(entry, "zone"));
        if (!model || !city)
            throw std::runtime_error("valuation history names an unknown model or zone");
        Valuation valuation;
        valuation.id = m_nextId++;
        valuation.userId = static_cast<long long>(number(entry, "userId"));
        valuation.row =
            valuationRow(valuation.id, valuation.userId, *model, seriesName, text(entry, "regDate"),
                         city->first, city->second, number(entry, "mile"), text(entry, "createTime"));
        m_valuations.push_back(std::move(valuation));
    }
}

void StandInApplication::setBaseURL(std::string baseURL) {
    std::lock_guard lock(m_mutex);
    m_baseURL = std::move(baseURL);
}

void StandInApplication::setConsole(std::function<void(const std::string&)> console) {
    std::lock_guard lock(m_mutex);
    m_console = std::move(console);
}

// MARK: - Clock, numbers and look-ups

StandInApplication::Clock::time_point StandInApplication::now() const {
    return Clock::now() + m_clockOffset;
}

std::string StandInApplication::timeText(Clock::time_point at) const {
    // The service keeps China Standard Time, UTC+8 all year.
    std::time_t seconds = Clock::to_time_t(at) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

std::string StandInApplication::newNumber(const char* prefix) const {
    std::string stamp = timeText(now());
    std::string digits;
    for (char c : stamp)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    return prefix + digits + StandInCrypto::randomDigits(6);
}

StandInApplication::User* StandInApplication::userById(long long id) {
    for (auto& user : m_users)
        if (user.id == id)
            return &user;
    return nullptr;
}

const StandInApplication::User* StandInApplication::userById(long long id) const {
    return const_cast<StandInApplication*>(this)->userById(id);
}

StandInApplication::User* StandInApplication::userByPhone(const std::string& phoneNo) {
    for (auto& user : m_users)
        if (user.phoneNo == phoneNo)
            return &user;
    return nullptr;
}

const StandInApplication::User* StandInApplication::userByPhone(const std::string& phoneNo) const {
    return const_cast<StandInApplication*>(this)->userByPhone(phoneNo);
}

StandInApplication::MaintenanceOrder* StandInApplication::orderOf(long long userId,
                                                                  const std::string& orderNo) {
    for (auto& order : m_orders)
        if (order.userId == userId && order.orderNo == orderNo && !order.deleted)
            return &order;
    return nullptr;
}

const StandInJson* StandInApplication::maintenanceBrand(const std::string& brandId) const {
    for (auto& [makeId, brands] : m_maintenanceBrands.items())
        for (auto& brand : brands)
            if (text(brand, "id") == brandId)
                return &brand;
    return nullptr;
}

std::optional<std::pair<std::string, std::string>>
StandInApplication::cityOfZone(const std::string& zone) const {
    for (auto& [provId, cities] : m_cities.items())
        for (auto& city : cities)
            if (text(city, "id") == zone)
                return std::make_pair(zone, text(city, "name"));
    // A municipality is chosen as a province and has no city level.
    static const std::set<std::string> municipalities = {"北京", "上海", "天津", "重庆"};
    for (auto& province : m_provinces)
        if (text(province, "id") == zone && municipalities.count(text(province, "name")))
            return std::make_pair(zone, text(province, "name"));
    return std::nullopt;
}

std::vector<long long> StandInApplication::parseIds(const std::string& text) const {
    std::vector<long long> ids;
    for (auto& piece : split(text, ',')) {
        try {
            size_t used = 0;
            long long id = std::stoll(piece, &used);
            if (used != piece.size())
                return {};
            ids.push_back(id);
        } catch (...) {
            return {};
        }
    }
    return ids;
}

// MARK: - Sessions, passwords and SMS codes

ApiAnswer StandInApplication::call(const Endpoint& endpoint, const ReceivedRequest& request) {
    std::lock_guard lock(m_mutex);
    progressOrders();
    ApiCall call{request, 0};
    if (endpoint.needsSession) {
        auto session = m_sessions.find(request.field("token").value_or(""));
        if (session == m_sessions.end() || session->second.expires <= now() ||
            !userById(session->second.userId))
            return ApiAnswer::failure(kSessionExpired, -4);
        call.userId = session->second.userId;
    }
    try {
        return (this->*endpoint.handler)(call);
    } catch (const std::exception&) {
        return ApiAnswer::failure("服务器繁忙，请稍候再试", 500);
    }
}

std::string StandInApplication::issueToken(long long userId) {
    std::string token = StandInCrypto::randomHex(16);
    m_sessions[token] = Session{userId, now() + m_sessionLifetime};
    return token;
}

void StandInApplication::setPassword(User& user, const std::string& password) {
    user.salt = StandInCrypto::randomHex(16);
    user.passwordHash = StandInCrypto::passwordHash(password, user.salt);
}

bool StandInApplication::checkPassword(const User& user, const std::string& password) const {
    return StandInCrypto::equalConstantTime(StandInCrypto::passwordHash(password, user.salt),
                                            user.passwordHash);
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
    if (!user || !checkPassword(*user, call.field("password")))
        return ApiAnswer::failure("手机号或密码错误");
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
    return ApiAnswer::success("登录成功", userJson(*user, call.field("token")));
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
    setPassword(user, password);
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
    setPassword(*user, password);
    user->updateTime = nowText();
    return ApiAnswer::success("密码修改成功");
}

ApiAnswer StandInApplication::userUpdatePassword(const ApiCall& call) {
    User* user = userById(call.userId);
    // The session decides whose password changes; a phone number of another account is refused.
    if (call.has("phoneNo") && call.field("phoneNo") != user->phoneNo)
        return ApiAnswer::failure("手机号与登录账号不符");
    if (!checkPassword(*user, call.field("password")))
        return ApiAnswer::failure("原密码错误");
    if (call.field("newPassword").size() < 6)
        return ApiAnswer::failure("密码长度不能少于6位");
    setPassword(*user, call.field("newPassword"));
    user->updateTime = nowText();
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
    SmsCode sms{StandInCrypto::randomDigits(4), type, now() + kSmsLifetime, kSmsAttempts};
    m_smsCodes[phoneNo] = sms;
    // The code goes out as a text message would: to the console, never in the answer.
    if (m_console)
        m_console("[短信] " + phoneNo + "：您的验证码是" + sms.code + "，5分钟内有效。");
    return ApiAnswer::success("验证码发送成功");
}

ApiAnswer StandInApplication::versionCheckNew(const ApiCall& call) {
    std::string latest = text(m_versionInfo, "appVersion");
    auto parts = [](const std::string& version) {
        std::vector<long long> numbers;
        for (auto& piece : split(version, '.')) {
            try {
                numbers.push_back(std::stoll(piece));
            } catch (...) {
                numbers.push_back(0);
            }
        }
        return numbers;
    };
    StandInJson data = StandInJson::object();
    data["appVersion"] = latest;
    data["url"] = text(m_versionInfo, "url");
    data["needUpdate"] = parts(latest) > parts(call.field("appVersion"));
    data["mark"] = text(m_versionInfo, "mark");
    return ApiAnswer::success(kDone, data);
}

// MARK: - Wallet endpoints

ApiAnswer StandInApplication::rechargeHistory(const ApiCall& call) {
    long long page = 1;
    try {
        page = std::max(1LL, std::stoll(call.field("page")));
    } catch (...) {
    }
    std::vector<const BalanceMove*> moves;
    for (auto it = m_balanceMoves.rbegin(); it != m_balanceMoves.rend(); ++it)
        if (it->userId == call.userId)
            moves.push_back(&*it);
    StandInJson list = StandInJson::array();
    const User* user = userById(call.userId);
    for (size_t i = static_cast<size_t>((page - 1) * kPageSize); i < moves.size() && list.size() < kPageSize;
         ++i) {
        const BalanceMove& move = *moves[i];
        list.push_back({{"id", move.id},
                        {"name", move.name},
                        {"mark", move.mark},
                        {"money", PaymentFormats::fenToYuanText(move.fen)},
                        {"isPayout", move.payout ? 1 : 0},
                        {"payWay", move.payWay},
                        {"contents", move.name},
                        {"opUid", nullptr},
                        {"opName", nullptr},
                        {"userId", move.userId},
                        {"userName", user->displayName},
                        {"isValid", 1},
                        {"createTime", move.createTime},
                        {"updateTime", move.createTime}});
    }
    long long total = static_cast<long long>(moves.size());
    StandInJson data = {{"list", list},
                        {"currentPage", page},
                        {"totalPage", (total + kPageSize - 1) / kPageSize},
                        {"rowsPerPage", kPageSize},
                        {"totalRows", total}};
    return ApiAnswer::success(kDone, data);
}

ApiAnswer StandInApplication::paymentPrePay(const ApiCall& call) {
    auto fen = PaymentFormats::yuanToFen(call.field("money"));
    if (!fen || *fen <= 0 || *fen > 500000)
        return ApiAnswer::failure("充值金额不正确");
    int type = call.field("type") == "1" ? 1 : call.field("type") == "2" ? 2 : 0;
    if (type == 0)
        return ApiAnswer::failure("支付方式不正确");
    RechargeOrder order{newNumber("R"), call.userId, *fen, type, false, {}, nowText()};
    std::string orderNo = order.orderNo;
    m_rechargeOrders[orderNo] = std::move(order);
    return ApiAnswer::success("下单成功", orderNo);
}

void StandInApplication::addBalanceMove(long long userId, std::string name, int64_t fen, bool payout,
                                        std::string payWay) {
    BalanceMove move;
    move.id = m_nextId++;
    move.userId = userId;
    move.name = std::move(name);
    move.fen = fen;
    move.payout = payout;
    move.payWay = std::move(payWay);
    move.createTime = nowText();
    m_balanceMoves.push_back(std::move(move));
}

// MARK: - Catalogue endpoints

ApiAnswer StandInApplication::carBrandListForMaint(const ApiCall&) {
    return ApiAnswer::success(kDone, m_maintenanceMakes);
}

ApiAnswer StandInApplication::carSerialGroupListBrandIdForMaint(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_maintenanceBrands.value(call.field("brandId"), StandInJson::array()));
}

ApiAnswer StandInApplication::carBrandListForChe300(const ApiCall&) {
    return ApiAnswer::success(kDone, m_valuationMakes);
}

ApiAnswer StandInApplication::carSerialListByBrandIdForChe300(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_valuationSeries.value(call.field("brandId"), StandInJson::array()));
}

ApiAnswer StandInApplication::carModelListBySerialForChe300(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_valuationModels.value(call.field("serialId"), StandInJson::array()));
}

ApiAnswer StandInApplication::che300GetProvs(const ApiCall&) {
    return ApiAnswer::success(kDone, m_provinces);
}

ApiAnswer StandInApplication::che300GetCities(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_cities.value(call.field("provId"), StandInJson::array()));
}

ApiAnswer StandInApplication::companyListAll(const ApiCall&) {
    return ApiAnswer::success(kDone, m_insurers);
}

// MARK: - Insurance endpoints

StandInJson StandInApplication::insuranceReportJson(size_t policyIndex) const {
    const StandInJson& policy = m_policies.at(policyIndex);
    StandInJson report = policy.value("report", StandInJson::object());
    StandInJson data = StandInJson::object();
    for (const char* group :
         {"baseInfo", "insuranceMoney", "insuranceItems", "insuranceModifys", "accidents"})
        data[group] = report.value(group, StandInJson::array());
    data["carNo"] = text(policy, "carNo");
    data["insuranceId"] = text(policy, "insuranceId");
    data["queryMark"] = text(policy, "queryMark");
    return data;
}

StandInJson StandInApplication::insuranceRowJson(const InsuranceQuery& query) const {
    const StandInJson& policy = m_policies.at(query.policyIndex);
    StandInJson company = StandInJson::object();
    for (auto& insurer : m_insurers)
        if (text(insurer, "id") == query.companyId)
            company = insurer;
    const User* user = userById(query.userId);
    return {{"id", query.id},
            {"mark", query.mark},
            {"companyId", query.companyId},
            {"policyNo", query.policyNo},
            {"identification", query.identification},
            {"userId", query.userId},
            {"insuranceId", text(policy, "insuranceId")},
            {"createTime", query.createTime},
            {"updateTime", query.createTime},
            {"status", "1"},
            {"failReason", nullptr},
            {"carNo", text(policy, "carNo")},
            {"accidentNum", std::to_string(member(member(policy, "report"), "accidents").size())},
            {"companyName", text(company, "fullName")},
            {"fullName", text(company, "fullName")},
            {"simpleName", text(company, "simpleName")},
            {"appUserDisplayName", user ? user->displayName : ""}};
}

ApiAnswer StandInApplication::insuranceSearch(const ApiCall& call) {
    std::string companyId = call.field("companyId"), policyNo = call.field("policyNo"),
                identification = call.field("identification");
    if (companyId.empty() || policyNo.empty() || identification.empty())
        return ApiAnswer::failure("请填写完整的查询信息");
    for (size_t i = 0; i < m_policies.size(); ++i) {
        const StandInJson& policy = m_policies[i];
        if (text(policy, "policyNo") != policyNo || text(policy, "companyId") != companyId ||
            text(policy, "identification") != identification)
            continue;
        InsuranceQuery query;
        query.id = m_nextId++;
        query.userId = call.userId;
        query.companyId = companyId;
        query.policyNo = policyNo;
        query.identification = identification;
        query.mark = call.field("mark");
        query.createTime = nowText();
        query.policyIndex = i;
        m_insuranceQueries.push_back(query);
        return ApiAnswer::success("查询成功", insuranceReportJson(i));
    }
    return ApiAnswer::failure("未查询到保单信息，请核对保险公司、保单号和证件号");
}

ApiAnswer StandInApplication::insuranceDetail(const ApiCall& call) {
    std::string queryId = call.field("queryId");
    for (auto& query : m_insuranceQueries)
        if (query.userId == call.userId && !query.deleted && std::to_string(query.id) == queryId)
            return ApiAnswer::success("查询成功", insuranceReportJson(query.policyIndex));
    return ApiAnswer::failure("查询记录不存在");
}

ApiAnswer StandInApplication::insuranceHistory(const ApiCall& call) {
    std::string keyword = call.field("mark");
    StandInJson list = StandInJson::array();
    for (auto it = m_insuranceQueries.rbegin(); it != m_insuranceQueries.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        if (!keyword.empty() && !contains(it->mark, keyword) && !contains(it->identification, keyword))
            continue;
        list.push_back(insuranceRowJson(*it));
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::insuranceDelete(const ApiCall& call) {
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure("请选择要删除的记录");
    std::vector<InsuranceQuery*> found;
    for (long long id : ids) {
        auto it = std::find_if(m_insuranceQueries.begin(), m_insuranceQueries.end(),
                               [&](const InsuranceQuery& query) {
                                   return query.id == id && query.userId == call.userId && !query.deleted;
                               });
        if (it == m_insuranceQueries.end())
            return ApiAnswer::failure("记录不存在");
        found.push_back(&*it);
    }
    for (auto* query : found)
        query->deleted = true;
    return ApiAnswer::success("删除成功");
}

// MARK: - Valuation endpoints

StandInJson StandInApplication::valuationRow(long long id, long long userId, const StandInJson& model,
                                             const std::string& seriesName, const std::string& regDate,
                                             const std::string& zone, const std::string& cityName,
                                             double mile, const std::string& createTime) const {
    // A plain depreciation: 12% a year of age, 1.5% per 10,000 km, at most 80% off.
    int regYear = std::stoi(regDate.substr(0, 4));
    int nowYear = std::stoi(createTime.substr(0, 4));
    double age = std::max(0, nowYear - regYear);
    double newPrice = number(model, "price");
    double factor = std::max(0.2, std::pow(0.88, age) - 0.015 * mile);
    double price = round2(newPrice * factor);
    std::string title = seriesName.empty() ? text(model, "name") : seriesName + " " + text(model, "name");
    return {{"id", id},
            {"title", title},
            {"cityName", cityName},
            {"mileage", mileText(mile)},
            {"createTime", createTime},
            {"goodPrice", round2(price * 1.03)},
            {"dealerBuyPrice", round2(price * 0.92)},
            {"dealerPrice", round2(price * 1.08)},
            {"price", price},
            {"regDate", regDate},
            {"carId", nullptr},
            {"userId", userId},
            {"cityId", zone},
            {"carModelId", text(model, "id")},
            {"chesanbaiModelId", text(model, "id")},
            {"productionYear", text(model, "year")},
            {"productionMonth", "1"},
            {"isSuccess", 1},
            {"evalPrice", PaymentFormats::fenToYuanText(std::llround(price * 100))},
            {"lowPrice", PaymentFormats::fenToYuanText(std::llround(price * 95))},
            {"highPrice", PaymentFormats::fenToYuanText(std::llround(price * 105))},
            {"individualPrice", PaymentFormats::fenToYuanText(std::llround(price * 100))},
            {"carModelName", text(model, "name")},
            {"carLogoUrl", ""},
            {"updateTime", createTime},
            {"uniqueKey", StandInCrypto::md5HexUpper(std::to_string(id) + text(model, "id"))},
            {"isDel", "0"}};
}

ApiAnswer StandInApplication::valuationSearch(const ApiCall& call) {
    std::string regDate = call.field("regDate"), zone = call.field("zone"), modelId = call.field("modelId");
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool dateOk = regDate.size() == 7 && regDate[4] == '-' &&
                  std::all_of(regDate.begin(), regDate.begin() + 4, digit) && digit(regDate[5]) &&
                  digit(regDate[6]) && std::stoi(regDate.substr(5)) >= 1 &&
                  std::stoi(regDate.substr(5)) <= 12;
    if (!dateOk)
        return ApiAnswer::failure("上牌时间格式不正确");
    double mile = -1;
    try {
        size_t used = 0;
        mile = std::stod(call.field("mile"), &used);
        if (used != call.field("mile").size())
            mile = -1;
    } catch (...) {
    }
    if (!(mile >= 0 && mile < 100))
        return ApiAnswer::failure("行驶里程不正确");
    auto city = cityOfZone(zone);
    if (!city)
        return ApiAnswer::failure("请选择车辆所在地区");
    for (auto& [serialId, models] : m_valuationModels.items()) {
        for (auto& model : models) {
            if (text(model, "id") != modelId)
                continue;
            if (regDate.substr(0, 4) < text(model, "year"))
                return ApiAnswer::failure("上牌时间不能早于车型年款");
            std::string seriesName;
            for (auto& [makeId, series] : m_valuationSeries.items())
                for (auto& one : series)
                    if (text(one, "id") == serialId)
                        seriesName = text(one, "name");
            Valuation valuation;
            valuation.id = m_nextId++;
            valuation.userId = call.userId;
            valuation.row = valuationRow(valuation.id, call.userId, model, seriesName, regDate, city->first,
                                         city->second, mile, nowText());
            m_valuations.push_back(valuation);
            return ApiAnswer::success("查询成功", valuation.row);
        }
    }
    return ApiAnswer::failure("请选择车型");
}

ApiAnswer StandInApplication::valuationHistory(const ApiCall& call) {
    std::string keyword = call.field("modelName");
    StandInJson list = StandInJson::array();
    for (auto it = m_valuations.rbegin(); it != m_valuations.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        if (!keyword.empty() && !contains(text(it->row, "title"), keyword))
            continue;
        list.push_back(it->row);
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::valuationDelete(const ApiCall& call) {
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure("请选择要删除的记录");
    std::vector<Valuation*> found;
    for (long long id : ids) {
        auto it = std::find_if(m_valuations.begin(), m_valuations.end(), [&](const Valuation& valuation) {
            return valuation.id == id && valuation.userId == call.userId && !valuation.deleted;
        });
        if (it == m_valuations.end())
            return ApiAnswer::failure("记录不存在");
        found.push_back(&*it);
    }
    for (auto* valuation : found)
        valuation->deleted = true;
    return ApiAnswer::success("删除成功");
}

// MARK: - Maintenance endpoints

StandInJson StandInApplication::orderRowJson(const MaintenanceOrder& order) const {
    return {{"brandId", order.brandId},
            {"orderId", std::to_string(order.id)},
            {"cjdId", order.cjdId.empty() ? StandInJson(nullptr) : StandInJson(order.cjdId)},
            {"orderNo", order.orderNo},
            {"money", yuan(order.fen)},
            {"queryTime", order.queryTime},
            {"status", order.status},
            {"brandName", order.brandName},
            {"mark", order.mark},
            {"queryMark", order.queryMark}};
}

ApiAnswer StandInApplication::maintenanceCreateOrder(const ApiCall& call) {
    const StandInJson* brand = maintenanceBrand(call.field("brandId"));
    if (!brand)
        return ApiAnswer::failure("请选择品牌");
    const ReceivedPart* photo = nullptr;
    for (auto& part : call.request.parts)
        if (part.name == "images" && part.filename)
            photo = &part;
    if (!photo || photo->body.size() < 4 || static_cast<unsigned char>(photo->body[0]) != 0xFF ||
        static_cast<unsigned char>(photo->body[1]) != 0xD8)
        return ApiAnswer::failure("请上传行驶证或车辆铭牌照片");
    MaintenanceOrder order;
    order.id = m_nextId++;
    order.userId = call.userId;
    order.orderNo = newNumber("M");
    order.brandId = text(*brand, "id");
    order.brandName = text(*brand, "name");
    order.mark = call.field("mark");
    order.fen = static_cast<int64_t>(std::llround(number(*brand, "serviceMoney") * 100));
    order.queryTime = nowText();
    order.planned =
        number(*brand, "isSupportCjd") != 0 ? OrderOutcome::WebReport : OrderOutcome::NativeReport;
    order.photo = photo->body;
    order.reportIndex = static_cast<size_t>(order.id);
    std::string orderNo = order.orderNo;
    m_orders.push_back(std::move(order));
    return ApiAnswer::success("下单成功", orderNo);
}

ApiAnswer StandInApplication::maintenancePay(const ApiCall& call) {
    MaintenanceOrder* order = orderOf(call.userId, call.field("orderNo"));
    if (!order)
        return ApiAnswer::failure("订单不存在");
    if (order->status != 0)
        return ApiAnswer::failure("该订单已支付");
    User* user = userById(call.userId);
    if (user->balanceFen < order->fen)
        return ApiAnswer::failure("余额不足，请先充值");
    user->balanceFen -= order->fen;
    addBalanceMove(user->id, "维修记录查询（" + order->brandName + "）", order->fen, true, "余额支付");
    order->paidAt = now();
    setOrderStatus(*order, 1);
    StandInJson data = {{"orderNo", order->orderNo}, {"remainMoney", yuan(user->balanceFen)}};
    return ApiAnswer::success("支付成功", data);
}

ApiAnswer StandInApplication::maintenanceHistory(const ApiCall& call) {
    std::string keyword = call.field("mark");
    StandInJson list = StandInJson::array();
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        if (!keyword.empty() && !contains(it->mark, keyword) && !contains(it->brandName, keyword) &&
            !contains(it->orderNo, keyword))
            continue;
        list.push_back(orderRowJson(*it));
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::maintenanceDetail(const ApiCall& call) {
    MaintenanceOrder* order = orderOf(call.userId, call.field("orderNo"));
    if (!order)
        return ApiAnswer::failure("订单不存在");
    if (order->status != 4 && order->status != -1)
        return ApiAnswer::failure("查询尚未完成，请稍候");
    StandInJson data = StandInJson::object();
    data["maintenanceId"] = std::to_string(order->id);
    data["carId"] = nullptr;
    data["mark"] = order->mark;
    if (order->status == -1) {
        const StandInJson& reason = m_failureReasons[order->reportIndex % m_failureReasons.size()];
        data["isInvalid"] = "1";
        data["invalidType"] = text(reason, "invalidType");
        data["invalidReason"] = text(reason, "invalidReason");
        data["invalidMark"] = text(reason, "invalidMark");
        data["invalidTime"] = order->finishTime;
        data["images"] = StandInJson::array();
        data["accidents"] = StandInJson::array();
        return ApiAnswer::success(kDone, data);
    }
    const StandInJson& report = m_maintenanceReports[order->reportIndex % m_maintenanceReports.size()];
    data["isInvalid"] = "0";
    data["accidentNum"] = text(report, "accidentNum");
    data["maintenanceNum"] = text(report, "maintenanceNum");
    data["lastInTime"] = text(report, "lastInTime");
    data["lastMile"] = text(report, "lastMile");
    data["serviceMark"] = text(report, "serviceMark");
    data["accidents"] = report.value("accidents", StandInJson::array());
    StandInJson images = StandInJson::array();
    int photos = static_cast<int>(number(report, "photos"));
    for (int i = 0; i < photos; ++i) {
        // The last photo of a report is the animated one.
        bool gif = i == photos - 1 && report.value("lastPhotoIsGif", false);
        std::string full =
            gif ? "/static/report/anim.gif" : "/static/report/" + std::to_string(i + 1) + ".jpg";
        std::string small = gif ? full : "/static/report/" + std::to_string(i + 1) + "_s.jpg";
        images.push_back({{"isValid", "1"},
                          {"path", m_baseURL + small},
                          {"id", std::to_string(order->id * 10 + i)},
                          {"objectType", "maintenance"},
                          {"createTime", order->finishTime},
                          {"simpleType", gif ? "gif" : "jpg"},
                          {"objectId", std::to_string(order->id)},
                          {"mimeTypes", gif ? "image/gif" : "image/jpeg"},
                          {"pathOrig", m_baseURL + full}});
    }
    data["images"] = images;
    return ApiAnswer::success(kDone, data);
}

ApiAnswer StandInApplication::maintenanceGetCjdReport(const ApiCall& call) {
    std::string cjdId = call.field("cjdId");
    for (auto& order : m_orders)
        if (order.userId == call.userId && !order.deleted && !cjdId.empty() && order.cjdId == cjdId)
            return ApiAnswer::success(kDone, m_baseURL + "/report/cjd/" + cjdId);
    return ApiAnswer::failure("报告不存在");
}

ApiAnswer StandInApplication::maintenanceDelete(const ApiCall& call) {
    auto numbers = split(call.field("orderNos"), ',');
    if (numbers.empty())
        return ApiAnswer::failure("请选择要删除的订单");
    std::vector<MaintenanceOrder*> found;
    for (auto& orderNo : numbers) {
        MaintenanceOrder* order = orderOf(call.userId, orderNo);
        if (!order)
            return ApiAnswer::failure("订单不存在");
        if (order->status >= 1 && order->status <= 3)
            return ApiAnswer::failure("查询中的订单不能删除");
        found.push_back(order);
    }
    for (auto* order : found)
        order->deleted = true;
    return ApiAnswer::success("删除成功");
}

// MARK: - Notices

ApiAnswer StandInApplication::noticeMsgListNotice(const ApiCall& call) {
    StandInJson list = StandInJson::array();
    const User* user = userById(call.userId);
    for (auto it = m_notices.rbegin(); it != m_notices.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        list.push_back({{"id", it->id},
                        {"userId", it->userId},
                        {"regId", user->regId},
                        {"type", it->type},
                        {"objectId", it->orderNo.empty() ? StandInJson(nullptr) : StandInJson(it->orderNo)},
                        {"title", it->title},
                        {"contents", it->contents},
                        {"readTime", it->readTime.empty() ? StandInJson(nullptr) : StandInJson(it->readTime)},
                        {"createTime", it->createTime},
                        {"isDel", "0"},
                        {"orderNo", it->orderNo},
                        {"brandName", it->brandName},
                        {"orderStatus", it->orderStatus},
                        {"cjdId", it->cjdId.empty() ? StandInJson(nullptr) : StandInJson(it->cjdId)}});
    }
    return ApiAnswer::success(kDone, list);
}

ApiAnswer StandInApplication::noticeMsgRead(const ApiCall& call) {
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure("请选择消息");
    for (auto& notice : m_notices)
        if (notice.userId == call.userId && !notice.deleted && notice.readTime.empty() &&
            std::find(ids.begin(), ids.end(), notice.id) != ids.end())
            notice.readTime = nowText();
    return ApiAnswer::success(kDone);
}

ApiAnswer StandInApplication::noticeMsgDelete(const ApiCall& call) {
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure("请选择要删除的消息");
    for (auto& notice : m_notices)
        if (notice.userId == call.userId && std::find(ids.begin(), ids.end(), notice.id) != ids.end())
            notice.deleted = true;
    return ApiAnswer::success("删除成功");
}

// MARK: - Order life cycle and push messages

void StandInApplication::pushToUser(long long userId, StandInJson payload) {
    const User* user = userById(userId);
    if (user && !user->regId.empty())
        m_pushQueues[user->regId].push_back(std::move(payload));
}

void StandInApplication::notifyOrder(MaintenanceOrder& order) {
    Notice notice;
    notice.id = m_nextId++;
    notice.userId = order.userId;
    notice.type = "2";
    notice.orderNo = order.orderNo;
    notice.brandName = order.brandName;
    notice.orderStatus = std::to_string(order.status);
    notice.cjdId = order.cjdId;
    notice.createTime = nowText();
    switch (order.status) {
    case 1:
        notice.title = "订单支付成功";
        notice.contents = "您的" + order.brandName + "维修记录查询订单已支付，正在排队查询。";
        break;
    case 2:
    case 3:
        notice.title = "正在查询";
        notice.contents = "您的" + order.brandName + "维修记录正在查询中，请耐心等待。";
        break;
    case 4:
        notice.title = "查询成功";
        notice.contents = "您查询的" + order.brandName + "维修保养记录已出结果，请查看报告。";
        break;
    default:
        notice.title = "查询失败";
        notice.contents = "很抱歉，您查询的" + order.brandName + "维修保养记录查询失败，费用已退回余额。";
        break;
    }
    StandInJson payload = {{"content", notice.contents},
                           {"extras",
                            {{"content", order.brandName},
                             {"cjdId", order.cjdId},
                             {"orderNo", order.orderNo},
                             {"orderStatus", notice.orderStatus},
                             {"vktType", "2"}}}};
    m_notices.push_back(std::move(notice));
    pushToUser(order.userId, std::move(payload));
}

void StandInApplication::notifyBalance(long long userId, int64_t fen, const std::string& payWay) {
    Notice notice;
    notice.id = m_nextId++;
    notice.userId = userId;
    notice.type = "1";
    notice.title = "充值成功";
    notice.contents = "您已通过" + payWay + "成功充值" + PaymentFormats::fenToYuanText(fen) + "元。";
    notice.createTime = nowText();
    StandInJson payload = {{"content", notice.contents}, {"extras", {{"vktType", "1"}}}};
    m_notices.push_back(std::move(notice));
    pushToUser(userId, std::move(payload));
}

void StandInApplication::setOrderStatus(MaintenanceOrder& order, int status) {
    if (order.status == status)
        return;
    order.status = status;
    notifyOrder(order);
}

void StandInApplication::finishOrder(MaintenanceOrder& order, OrderOutcome outcome) {
    order.planned = outcome;
    order.finishTime = nowText();
    if (outcome == OrderOutcome::Failed) {
        // A failed query costs nothing: the price goes back to the balance.
        if (User* user = userById(order.userId)) {
            user->balanceFen += order.fen;
            addBalanceMove(user->id, "查询失败退款（" + order.brandName + "）", order.fen, false, "退回余额");
        }
        order.queryMark = "查询失败，费用已退回";
        setOrderStatus(order, -1);
        return;
    }
    if (outcome == OrderOutcome::WebReport)
        order.cjdId = "CJD" + StandInCrypto::randomHex(8);
    order.queryMark = "查询成功";
    setOrderStatus(order, 4);
}

void StandInApplication::progressOrders() {
    auto at = now();
    for (auto& order : m_orders) {
        if (order.deleted || order.status < 1 || order.status > 3)
            continue;
        auto elapsed = at - order.paidAt;
        if (elapsed >= m_orderDelay) {
            finishOrder(order, order.planned);
            continue;
        }
        int stage = elapsed >= m_orderDelay * 2 / 3 ? 3 : elapsed >= m_orderDelay / 3 ? 2 : 1;
        // Stages only move forward, also after a test moved an order on by hand.
        if (stage > order.status)
            setOrderStatus(order, stage);
    }
}

bool StandInApplication::advanceOrder(const std::string& orderNo, std::optional<OrderOutcome> outcome) {
    std::lock_guard lock(m_mutex);
    progressOrders();
    for (auto& order : m_orders) {
        if (order.orderNo != orderNo || order.deleted || order.status < 1 || order.status > 3)
            continue;
        if (outcome)
            finishOrder(order, *outcome);
        else if (order.status == 3)
            finishOrder(order, order.planned);
        else
            setOrderStatus(order, order.status + 1);
        return true;
    }
    return false;
}

void StandInApplication::advanceClock(std::chrono::seconds seconds) {
    std::lock_guard lock(m_mutex);
    m_clockOffset += seconds;
    progressOrders();
}

void StandInApplication::setOrderDelay(std::chrono::seconds delay) {
    std::lock_guard lock(m_mutex);
    m_orderDelay = std::max(delay, std::chrono::seconds(1));
}

std::optional<int> StandInApplication::orderStatus(const std::string& orderNo) const {
    std::lock_guard lock(m_mutex);
    const_cast<StandInApplication*>(this)->progressOrders();
    for (auto& order : m_orders)
        if (order.orderNo == orderNo)
            return order.status;
    return std::nullopt;
}

std::vector<std::string> StandInApplication::orderNumbers(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> numbers;
    const User* user = userByPhone(phoneNo);
    for (auto& order : m_orders)
        if (user && order.userId == user->id && !order.deleted)
            numbers.push_back(order.orderNo);
    return numbers;
}

void StandInApplication::queuePush(const std::string& regId, StandInJson payload) {
    std::lock_guard lock(m_mutex);
    m_pushQueues[regId].push_back(std::move(payload));
}

std::vector<StandInJson> StandInApplication::takePushes(const std::string& regId) {
    std::lock_guard lock(m_mutex);
    progressOrders();
    std::vector<StandInJson> messages;
    auto it = m_pushQueues.find(regId);
    if (it != m_pushQueues.end()) {
        messages.assign(it->second.begin(), it->second.end());
        m_pushQueues.erase(it);
    }
    return messages;
}

// MARK: - Control look-ups and static content

StandInApplication::DemoAccount StandInApplication::demoAccount() const {
    std::lock_guard lock(m_mutex);
    return m_demo;
}

std::optional<std::string> StandInApplication::lastSmsCode(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    auto it = m_smsCodes.find(phoneNo);
    if (it == m_smsCodes.end())
        return std::nullopt;
    return it->second.code;
}

std::optional<int64_t> StandInApplication::balanceFen(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    const User* user = userByPhone(phoneNo);
    if (!user)
        return std::nullopt;
    return user->balanceFen;
}

std::optional<std::string> StandInApplication::webReportPage(const std::string& cjdId) const {
    std::lock_guard lock(m_mutex);
    for (auto& order : m_orders) {
        if (cjdId.empty() || order.cjdId != cjdId || order.deleted)
            continue;
        const StandInJson& report = m_maintenanceReports[order.reportIndex % m_maintenanceReports.size()];
        // Every value shown comes from the fixture or from our own numbers, never from a request.
        return "<!DOCTYPE html>\n<html><head><meta "
               "charset=\"utf-8\"><title>维修保养记录报告</title></head><body>\n"
               "<h1>" +
               order.brandName + " 维修保养记录</h1>\n<p>报告编号：" + order.cjdId + "</p>\n<p>维修次数：" +
               text(report, "maintenanceNum") + "次</p>\n<p>最后进店：" + text(report, "lastInTime") +
               "</p>\n<p>最后里程：" + text(report, "lastMile") + "公里</p>\n</body></html>\n";
    }
    return std::nullopt;
}

std::optional<std::string> StandInApplication::uploadedPhoto(const std::string& orderNo) const {
    std::lock_guard lock(m_mutex);
    for (auto& order : m_orders)
        if (order.orderNo == orderNo && !order.photo.empty())
            return order.photo;
    return std::nullopt;
}

// MARK: - Payment provider

std::optional<std::string> StandInApplication::creditRecharge(const std::string& orderNo, int type,
                                                              int64_t fen) {
    auto it = m_rechargeOrders.find(orderNo);
    if (it == m_rechargeOrders.end() || it->second.type != type)
        return "订单不存在";
    RechargeOrder& order = it->second;
    if (order.fen != fen)
        return "支付金额与订单金额不符";
    // Credit at most once: a payment seen again finds the order paid.
    if (order.paid)
        return "该订单已支付";
    User* user = userById(order.userId);
    if (!user)
        return "订单不存在";
    order.paid = true;
    user->balanceFen += fen;
    user->totalRechargedFen += fen;
    std::string payWay = type == 1 ? "微信支付" : "支付宝";
    addBalanceMove(user->id, "余额充值", fen, false, payWay);
    notifyBalance(user->id, fen, payWay);
    return std::nullopt;
}

std::string StandInApplication::wechatUnifiedOrder(const std::string& xml) {
    std::lock_guard lock(m_mutex);
    auto fail = [&](const std::string& message) {
        return PaymentFormats::wechatXml({{"return_code", "FAIL"}, {"return_msg", message}});
    };
    auto fields = PaymentFormats::parseWechatXml(xml);
    if (!fields)
        return fail("XML格式错误");
    if (m_provider.wechatMerchantKey.empty())
        return fail("商户未配置");
    auto value = [&](const char* key) { return PaymentFormats::field(*fields, key).value_or(""); };
    if (value("appid") != m_provider.wechatAppId || value("mch_id") != m_provider.wechatMerchantId)
        return fail("商户号或应用号错误");
    if (!StandInCrypto::equalConstantTime(PaymentFormats::wechatSign(*fields, m_provider.wechatMerchantKey),
                                          value("sign")))
        return fail("签名错误");

    PaymentFormats::Fields reply = {{"return_code", "SUCCESS"},
                                    {"return_msg", "OK"},
                                    {"appid", m_provider.wechatAppId},
                                    {"mch_id", m_provider.wechatMerchantId},
                                    {"device_info", value("device_info")},
                                    {"nonce_str", StandInCrypto::randomHex(16)}};
    auto order = m_rechargeOrders.find(value("out_trade_no"));
    std::string error;
    if (order == m_rechargeOrders.end() || order->second.type != 1)
        error = "ORDERNOTEXIST";
    else if (order->second.paid)
        error = "ORDERPAID";
    else if (std::to_string(order->second.fen) != value("total_fee"))
        error = "PARAM_ERROR";
    if (error.empty()) {
        std::string prepayId = "wx" + StandInCrypto::randomHex(14);
        order->second.prepayId = prepayId;
        m_prepayOrders[prepayId] = order->first;
        reply.emplace_back("result_code", "SUCCESS");
        reply.emplace_back("prepay_id", prepayId);
        reply.emplace_back("trade_type", "APP");
    } else {
        reply.emplace_back("result_code", "FAIL");
        reply.emplace_back("err_code", error);
        reply.emplace_back("err_code_des", error == "ORDERPAID"     ? "该订单已支付"
                                           : error == "PARAM_ERROR" ? "支付金额与订单金额不符"
                                                                    : "订单不存在");
    }
    reply.emplace_back("sign", PaymentFormats::wechatSign(reply, m_provider.wechatMerchantKey));
    return PaymentFormats::wechatXml(reply);
}

StandInJson StandInApplication::wechatCompletePayment(const StandInFields& payRequest) {
    std::lock_guard lock(m_mutex);
    auto result = [](int code, const std::string& message) {
        return StandInJson{{"errCode", code}, {"errStr", message}};
    };
    auto value = [&](const char* key) { return PaymentFormats::field(payRequest, key).value_or(""); };
    if (m_provider.wechatMerchantKey.empty())
        return result(-1, "商户未配置");
    // The pay request is signed over exactly these six fields.
    PaymentFormats::Fields signedFields;
    for (const char* key : {"appid", "noncestr", "package", "partnerid", "prepayid", "timestamp"})
        signedFields.emplace_back(key, value(key));
    if (!StandInCrypto::equalConstantTime(
            PaymentFormats::wechatSign(signedFields, m_provider.wechatMerchantKey), value("sign")))
        return result(-1, "签名错误");
    if (value("appid") != m_provider.wechatAppId || value("partnerid") != m_provider.wechatMerchantId ||
        value("package") != "Sign=WXPay")
        return result(-1, "参数错误");
    auto prepay = m_prepayOrders.find(value("prepayid"));
    if (prepay == m_prepayOrders.end())
        return result(-1, "订单不存在");
    auto order = m_rechargeOrders.find(prepay->second);
    if (order == m_rechargeOrders.end())
        return result(-1, "订单不存在");
    if (auto error = creditRecharge(order->first, 1, order->second.fen))
        return result(-1, *error);
    return result(0, "");
}

StandInJson StandInApplication::alipayCompletePayment(const std::string& orderString) {
    std::lock_guard lock(m_mutex);
    auto result = [](const char* status, const std::string& memo) {
        return StandInJson{{"resultStatus", status}, {"memo", memo}, {"result", ""}};
    };
    auto order = PaymentFormats::parseAlipayOrder(orderString);
    if (!order)
        return result("4000", "订单信息格式错误");
    if (order->signType != "RSA" ||
        !StandInCrypto::verifyRsaSha1(order->signedContent, order->signature, m_provider.alipayPublicKeyPem))
        return result("4000", "签名验证失败");
    if (order->value("partner").value_or("") != m_provider.alipayPartner ||
        order->value("seller_id").value_or("") != m_provider.alipaySeller)
        return result("4000", "商户信息错误");
    if (order->value("service").value_or("") != "mobile.securitypay.pay")
        return result("4000", "接口名称错误");
    auto fen = PaymentFormats::yuanToFen(order->value("total_fee").value_or(""));
    if (!fen)
        return result("4000", "支付金额与订单金额不符");
    if (auto error = creditRecharge(order->value("out_trade_no").value_or(""), 2, *fen))
        return result("4000", *error);
    StandInJson answer = result("9000", "支付成功");
    answer["result"] = orderString.substr(0, orderString.find("&sign=")) + "&success=\"true\"";
    return answer;
}
