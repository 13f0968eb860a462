/*
 * Loads a JSON fixture into memory and dispatches calls to their handlers. The constructor reads
 * the catalogues first and then the users and histories that refer to them, and throws when the
 * fixture can't be used. At run time endpoint() finds a table entry by path, and call() takes
 * m_mutex, advances the orders, turns the token into a user id where one is needed and runs the
 * handler. The look-up helpers take no lock of their own. One counter, m_nextId, numbers the
 * records of every kind.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>

using namespace StandInValues;

namespace {

constexpr const char* kSessionExpired = "token无效或失效";

} // namespace

// MARK: - Endpoint table

const std::vector<StandInApplication::Endpoint>& StandInApplication::endpoints() {
    using A = StandInApplication;
    // The third column says whether call() demands a session. Handlers that use the caller's User
    // without a null test, such as noticeMsgListNotice and rechargeHistory, depend on it being
    // true. The table is built once and then never changes, so pointers to its entries stay valid.
    static const std::vector<Endpoint> table = {
        {"user/login", "POST", false, &A::userLogin},
        {"user/loginByToken", "POST", true, &A::userLoginByToken},
        {"user/register", "POST", false, &A::userRegister},
        {"user/forgetPassword", "POST", false, &A::userForgetPassword},
        {"user/updatePassword", "POST", true, &A::userUpdatePassword},
        {"capctha/getCapctha", "GET", false, &A::capcthaGetCapctha},
        {"recharge/history", "POST", true, &A::rechargeHistory},
        {"payment/prePay", "POST", true, &A::paymentPrePay},
        {"carBrand/listForMaint", "POST", true, &A::carBrandListForMaint},
        {"carSerialGroup/listBrandIdForMaint", "POST", true, &A::carSerialGroupListBrandIdForMaint},
        {"carBrand/listForChe300", "POST", true, &A::carBrandListForChe300},
        {"carSerial/listByBrandIdForChe300", "POST", true, &A::carSerialListByBrandIdForChe300},
        {"carModel/listBySerialForChe300", "POST", true, &A::carModelListBySerialForChe300},
        {"che300/getProvs", "POST", true, &A::che300GetProvs},
        {"che300/getCities", "POST", true, &A::che300GetCities},
        {"company/listAll", "POST", true, &A::companyListAll},
        {"insurance/search", "POST", true, &A::insuranceSearch},
        {"insurance/detail", "POST", true, &A::insuranceDetail},
        {"insurance/history", "POST", true, &A::insuranceHistory},
        {"insurance/delete", "POST", true, &A::insuranceDelete},
        {"valuation/search", "POST", true, &A::valuationSearch},
        {"valuation/history", "POST", true, &A::valuationHistory},
        {"valuation/delete", "POST", true, &A::valuationDelete},
        {"maintenance/createOrder", "POST", true, &A::maintenanceCreateOrder},
        {"maintenance/pay", "POST", true, &A::maintenancePay},
        {"maintenance/history", "POST", true, &A::maintenanceHistory},
        {"maintenance/detail", "POST", true, &A::maintenanceDetail},
        {"maintenance/getCjdReport", "POST", true, &A::maintenanceGetCjdReport},
        {"maintenance/delete", "POST", true, &A::maintenanceDelete},
        {"noticeMsg/listNotice", "POST", true, &A::noticeMsgListNotice},
        {"noticeMsg/read", "POST", true, &A::noticeMsgRead},
        {"noticeMsg/delete", "POST", true, &A::noticeMsgDelete},
        {"version/checkNew", "POST", false, &A::versionCheckNew},
    };
    return table;
}

// The path must match exactly, with no leading slash. The HTTP method is not compared here, and an
// unknown path gives null.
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
        // Rethrown with the path added, since the parser's own message doesn't say which file was
        // at fault.
        throw std::runtime_error("the fixture " + fixture.string() + " is not JSON: " + error.what());
    }
    // Runs without the lock, as no other thread can reach the object during construction. An
    // exception from here means that no application is created.
    loadFixture(json);
}

// The order of the steps matters: brands, policies, models and cities must be in place before the
// histories below are resolved against them.
void StandInApplication::loadFixture(const StandInJson& fixture) {
    if (!fixture.is_object())
        throw std::runtime_error("the fixture must be a JSON object");
    const StandInJson& provider = member(fixture, "provider");
    if (provider.is_object()) {
        // A value passed to the constructor wins over the fixture's, which only fills blanks. The
        // WeChat merchant key and the Alipay public key are not read from the fixture at all.
        if (m_provider.alipayPartner.empty())
            m_provider.alipayPartner = text(provider, "alipayPartner");
        if (m_provider.alipaySeller.empty())
            m_provider.alipaySeller = text(provider, "alipaySeller");
        if (m_provider.wechatAppId.empty())
            m_provider.wechatAppId = text(provider, "wechatAppId");
        if (m_provider.wechatMerchantId.empty())
            m_provider.wechatMerchantId = text(provider, "wechatMerchantId");
    }
    // Without this entry the delay keeps the value it already has.
    if (fixture.contains("orderDelaySeconds"))
        m_orderDelay = std::chrono::seconds(integer(fixture, "orderDelaySeconds"));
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
        User user = entry.get<User>();
        // The first user serves as the demo account until one marked "demo" replaces it; if
        // several are marked, the last one wins.
        if (m_demo.phoneNo.empty() || entry.value("demo", false))
            m_demo = {user.phoneNo, text(entry, "password")};
        // Users bring their own ids, so the counter is kept above the highest: ids 1001 and 1005
        // leave it at 1006 or more. This has to finish before the histories below draw their ids.
        m_nextId = std::max(m_nextId, user.id + 1);
        m_users.push_back(std::move(user));
    }
    if (m_users.empty())
        throw std::runtime_error("the fixture needs at least one user");

    // Entries are appended in fixture order and the history endpoint reads backwards, so the
    // fixture should list the oldest first. The same holds for notices, insurance queries and
    // valuations.
    for (auto& entry : member(fixture, "balanceHistory")) {
        BalanceMove move = entry.get<BalanceMove>();
        move.id = m_nextId++;
        m_balanceMoves.push_back(std::move(move));
    }
    for (auto& entry : member(fixture, "maintenanceOrders")) {
        MaintenanceOrder order = entry.get<MaintenanceOrder>();
        order.id = m_nextId++;
        // An order naming an unknown brand is still loaded, with an empty name and no fee, whereas
        // insurance and valuation entries with unknown references stop the load.
        const StandInJson* brand = maintenanceBrand(order.brandId);
        order.brandName = brand ? text(*brand, "name") : "";
        // Rounded rather than truncated, because a decimal price may fall just short in binary:
        // 0.29 * 100 comes out slightly below 29 and would be cut to 28.
        order.fen = brand ? static_cast<int64_t>(std::llround(number(*brand, "serviceMoney") * 100)) : 0;
        // Payment counts from the moment of loading, whatever time the order was created.
        order.paidAt = now();
        m_orders.push_back(std::move(order));
    }
    for (auto& entry : member(fixture, "notices")) {
        Notice notice = entry.get<Notice>();
        notice.id = m_nextId++;
        m_notices.push_back(std::move(notice));
    }
    for (auto& entry : member(fixture, "insuranceHistory")) {
        InsuranceQuery query = entry.get<InsuranceQuery>();
        query.id = m_nextId++;
        bool found = false;
        for (size_t i = 0; i < m_policies.size(); ++i) {
            // The entry is tied to its policy by number alone; the company and identification are
            // then copied from the policy, replacing anything the entry gave. The loop doesn't
            // stop at a match, so the last policy with that number wins.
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
    for (auto& json : member(fixture, "valuationHistory")) {
        auto entry = json.get<StandInRecords::ValuationEntry>();
        auto model = valuationModel(entry.modelId);
        auto city = cityOfZone(entry.zone);
        if (!model || !city)
            throw std::runtime_error("valuation history names an unknown model or zone");
        Valuation valuation;
        valuation.id = m_nextId++;
        valuation.userId = entry.userId;
        // The prices are computed here by the same formula as a live search, using the entry's own
        // creation time for the car's age.
        valuation.row = valuationRow(valuation.id, valuation.userId, *model->first, model->second,
                                     entry.regDate, city->first, city->second, entry.mile, entry.createTime);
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
    // Session expiry, order numbers and time stamps all go through this method, so they shift
    // together with m_clockOffset. Calling Clock::now() directly would bypass the offset.
    return Clock::now() + m_clockOffset;
}

std::string StandInApplication::timeText(Clock::time_point at) const {
    // The service keeps China Standard Time, UTC+8 all year.
    std::time_t seconds = Clock::to_time_t(at) + 8 * 3600;
    std::tm parts{};
    // The eight hours are already added, so the conversion must be the UTC one; a local conversion
    // would add the host's own zone on top. An instant of 0 seconds reads 08:00:00.
    gmtime_r(&seconds, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

std::string StandInApplication::newNumber(const char* prefix) const {
    // Keeping only the digits of the time text leaves 14 characters, so a recharge number has 1 +
    // 14 + 6 = 21.
    std::string stamp = timeText(now());
    std::string digits;
    for (char c : stamp)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    // Numbers are the prefix, the time and six random digits, as the service makes them;
    // one already given is drawn again, so two orders never share a number.
    auto used = [&](const std::string& number) {
        // Both kinds of order are searched, and deleted maintenance orders still count as holding
        // their number.
        return m_rechargeOrders.count(number) ||
               std::any_of(m_orders.begin(), m_orders.end(),
                           [&](const MaintenanceOrder& order) { return order.orderNo == number; });
    };
    // Ends only when a free number is drawn; there are a million candidates for each prefix and
    // second.
    for (;;) {
        std::string number = prefix + digits + StandInCrypto::randomDigits(6);
        if (!used(number))
            return number;
    }
}

// Returns a pointer into m_users, or null when the id is unknown. Adding a user may move the
// entries, so don't keep the pointer beyond the current locked call.
StandInApplication::User* StandInApplication::userById(long long id) {
    for (auto& user : m_users)
        if (user.id == id)
            return &user;
    return nullptr;
}

const StandInApplication::User* StandInApplication::userById(long long id) const {
    // Casting const away is harmless here because the other overload only reads; it lets both
    // share one search.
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
    // Ownership and deletion are part of the search, so another user's order can't be told apart
    // from one that doesn't exist.
    for (auto& order : m_orders)
        if (order.userId == userId && order.orderNo == orderNo && !order.deleted)
            return &order;
    return nullptr;
}

const StandInJson* StandInApplication::maintenanceBrand(const std::string& brandId) const {
    // Brands are grouped by make, but callers know only the brand id, so all groups are searched.
    for (auto& [makeId, brands] : m_maintenanceBrands.items())
        for (auto& brand : brands)
            if (text(brand, "id") == brandId)
                return &brand;
    return nullptr;
}

std::optional<std::pair<std::string, std::string>>
StandInApplication::cityOfZone(const std::string& zone) const {
    // Cities come first, and the id given is returned along with the name found.
    for (auto& [provId, cities] : m_cities.items())
        for (auto& city : cities)
            if (text(city, "id") == zone)
                return std::make_pair(zone, text(city, "name"));
    // A municipality is chosen as a province and has no city level.
    static const std::set<std::string> municipalities = {"北京", "上海", "天津", "重庆"};
    // Any other province gives no result even though its id exists, which makes the caller pick a
    // city.
    for (auto& province : m_provinces)
        if (text(province, "id") == zone && municipalities.count(text(province, "name")))
            return std::make_pair(zone, text(province, "name"));
    return std::nullopt;
}

std::vector<long long> StandInApplication::parseIds(const std::string& text) const {
    // All or nothing: "3,4" gives both ids, while "3,x" gives an empty list rather than just 3.
    // Callers therefore treat an empty result as bad input. Order and duplicates are kept.
    std::vector<long long> ids;
    for (auto& piece : split(text, ',')) {
        try {
            size_t used = 0;
            long long id = std::stoll(piece, &used);
            // std::stoll stops quietly at the first odd character, so "12a" would pass as 12
            // without this test. A number too large for long long throws and ends in the handler
            // below.
            if (used != piece.size())
                return {};
            ids.push_back(id);
        } catch (...) {
            return {};
        }
    }
    return ids;
}

// MARK: - Calls

ApiAnswer StandInApplication::call(const Endpoint& endpoint, const ReceivedRequest& request) {
    // Held until the handler has returned, so a handler sees and changes the shared state without
    // interleaving with other calls.
    std::lock_guard lock(m_mutex);
    // Done before the handler, so that it works on orders already brought up to the present.
    progressOrders();
    // The user id stays 0 for endpoints that need no session.
    ApiCall call{request, 0};
    if (endpoint.needsSession) {
        // The token is taken from the body only: in a query it would end up in logs.
        auto session = m_sessions.find(request.bodyField("token").value_or(""));
        // A session is over at the very moment it expires, not just after it. The check on the
        // user is what lets handlers use userById's result for the caller directly.
        if (session == m_sessions.end() || session->second.expires <= now() ||
            !userById(session->second.userId))
            return ApiAnswer::failure(kSessionExpired, -4);
        call.userId = session->second.userId;
    }
    try {
        // An exception becomes a plain error answer instead of reaching the caller, but nothing is
        // rolled back: whatever the handler changed before throwing stays changed. Handlers should
        // finish their checks before they alter state.
        return (this->*endpoint.handler)(call);
    } catch (const std::exception&) {
        return ApiAnswer::failure("服务器繁忙，请稍候再试", 500);
    }
}
