/*
 * Answers insurance look-ups and car valuations from the fixture's data and keeps a history of
 * both for each user. An insurance query stores the index of its policy, so reports and history
 * rows are rebuilt from m_policies on every request. A valuation stores its finished row instead,
 * so its history shows the figures as first computed. Both searches add a record only after the
 * input has passed all checks, and both delete endpoints share deleteRecords. The handlers run
 * under the lock taken by call().
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace StandInValues;

namespace {

// Mileage in units of 10,000 km, without trailing zeros: 4.5, 10, 0.25.
std::string mileText(double mile) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", mile);
    std::string text = buffer;
    // The two fixed decimals put a point in the text, which stops this loop before it reaches the
    // zeros of the whole part: 10.00 becomes "10." here and "10" below, not "1".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Marks the caller's records named in "ids" deleted: all of them, or none when one is
// unknown, already deleted or another user's. Both query histories delete this way.
template <class Record>
ApiAnswer deleteRecords(std::vector<Record>& records, const ApiCall& call, std::vector<long long> ids) {
    // parseIds gives an empty list for malformed ids too, so those get this same message.
    if (ids.empty())
        return ApiAnswer::failure("请选择要删除的记录");
    // The records are collected first and flagged only when every id was found, which is what
    // makes the deletion all or none. An id given twice is simply found twice, since no flag is
    // set during the search. The pointers hold because the vector doesn't change in between.
    std::vector<Record*> found;
    for (long long id : ids) {
        auto it = std::find_if(records.begin(), records.end(), [&](const Record& record) {
            return record.id == id && record.userId == call.userId && !record.deleted;
        });
        if (it == records.end())
            return ApiAnswer::failure("记录不存在");
        found.push_back(&*it);
    }
    for (auto* record : found)
        record->deleted = true;
    return ApiAnswer::success("删除成功");
}

} // namespace

// MARK: - Insurance endpoints

StandInJson StandInApplication::insuranceReportJson(size_t policyIndex) const {
    // at() throws for an index outside the policies; during a request call() turns that into a
    // server error answer.
    const StandInJson& policy = m_policies.at(policyIndex);
    StandInJson report = policy.value("report", StandInJson::object());
    StandInJson data = StandInJson::object();
    // A group the policy lacks is sent as an empty array, so the answer has all five keys whatever
    // the fixture leaves out.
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
    // Stays an empty object when no insurer has the query's company id; the three name fields
    // below are then read from that.
    StandInJson company = StandInJson::object();
    for (auto& insurer : m_insurers)
        if (text(insurer, "id") == query.companyId)
            company = insurer;
    const User* user = userById(query.userId);
    // The status is fixed because a query is stored only once its policy is known: insuranceSearch
    // records matches alone, and loadFixture refuses a history entry without a policy. The update
    // time repeats the creation time, and the accident count is taken from the policy's report.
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
        // All three values must match as exact text, and the first policy that fits wins. A search
        // without a match leaves nothing in the history.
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
        // Detail and history read the policy through this index later, so m_policies must not be
        // reordered or shortened while queries refer to it.
        query.policyIndex = i;
        m_insuranceQueries.push_back(query);
        return ApiAnswer::success("查询成功", insuranceReportJson(i));
    }
    return ApiAnswer::failure("未查询到保单信息，请核对保险公司、保单号和证件号");
}

ApiAnswer StandInApplication::insuranceDetail(const ApiCall& call) {
    std::string queryId = call.field("queryId");
    // The id is compared as text, so malformed input needs no parsing and just finds nothing;
    // "007" doesn't match record 7. Another user's record and a deleted one give the same answer
    // as a missing one.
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
        // The keyword may appear in either the mark or the identification; an empty keyword keeps
        // every row.
        if (!keyword.empty() && !contains(it->mark, keyword) && !contains(it->identification, keyword))
            continue;
        list.push_back(insuranceRowJson(*it));
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::insuranceDelete(const ApiCall& call) {
    return deleteRecords(m_insuranceQueries, call, parseIds(call.field("ids")));
}

// MARK: - Valuation endpoints

StandInJson StandInApplication::valuationRow(long long id, long long userId, const StandInJson& model,
                                             const std::string& seriesName, const std::string& regDate,
                                             const std::string& zone, const std::string& cityName,
                                             double mile, const std::string& createTime) const {
    // A plain depreciation: 12% a year of age, 1.5% per 10,000 km, at most 80% off.
    int regYear = std::stoi(regDate.substr(0, 4));
    // Age is the difference of calendar years, with months ignored. It is counted up to createTime
    // rather than today, so a history entry from the fixture is valued as of its own date. Both
    // texts must begin with a four-digit year.
    int nowYear = std::stoi(createTime.substr(0, 4));
    double age = std::max(0, nowYear - regYear);
    double newPrice = number(model, "price");
    // For a new price of 20, three years and a mileage of 4.5, the factor is 0.88^3 - 0.015 * 4.5
    // = 0.6815 - 0.0675 = 0.614, giving a price of about 12.28. From 13 years on, age alone falls
    // below the 0.2 floor, as 0.88^13 is about 0.19.
    double factor = std::max(0.2, std::pow(0.88, age) - 0.015 * mile);
    double price = round2(newPrice * factor);
    std::string title = seriesName.empty() ? text(model, "name") : seriesName + " " + text(model, "name");
    // The text prices are formatted from whole hundredths: a price of 12.28 times 95 is 1166.6,
    // rounded to 1167, for the low price at 5% under, and times 105 is 1289.4, rounded to 1289,
    // for the high one. These derive from the rounded price, so they agree with the number shown
    // beside them.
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

// Finds a model by id across all series and returns it with its series name. The pointer leads
// into m_valuationModels and is good only while that stays unchanged. The models are keyed by
// series id, so the name has to be looked up in m_valuationSeries; if no series has that id the
// name stays empty, and valuationRow builds the title from the model name alone.
std::optional<std::pair<const StandInJson*, std::string>>
StandInApplication::valuationModel(const std::string& modelId) const {
    for (auto& [serialId, models] : m_valuationModels.items()) {
        for (auto& model : models) {
            if (text(model, "id") != modelId)
                continue;
            std::string seriesName;
            for (auto& [makeId, series] : m_valuationSeries.items())
                for (auto& one : series)
                    if (text(one, "id") == serialId)
                        seriesName = text(one, "name");
            return std::make_pair(&model, seriesName);
        }
    }
    return std::nullopt;
}

ApiAnswer StandInApplication::valuationSearch(const ApiCall& call) {
    std::string regDate = call.field("regDate"), zone = call.field("zone"), modelId = call.field("modelId");
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Accepts a year and month such as "2019-07" and rejects "2019-13" or "2019-7". The order of
    // the tests matters: the length comes first so the indexing stays in bounds, and the digits
    // come before std::stoi so it can't throw.
    bool dateOk = regDate.size() == 7 && regDate[4] == '-' &&
                  std::all_of(regDate.begin(), regDate.begin() + 4, digit) && digit(regDate[5]) &&
                  digit(regDate[6]) && std::stoi(regDate.substr(5)) >= 1 &&
                  std::stoi(regDate.substr(5)) <= 12;
    if (!dateOk)
        return ApiAnswer::failure("上牌时间格式不正确");
    // Stays -1 when std::stod throws on empty or non-numeric text, and is reset to -1 when text
    // follows the number, as in "4.5km". The range test below then refuses it, and being written
    // as a negation it also refuses "nan", which std::stod accepts.
    double mile = -1;
    try {
        size_t used = 0;
        mile = std::stod(call.field("mile"), &used);
        if (used != call.field("mile").size())
            mile = -1;
    } catch (...) {
    }
    // The form allows up to 100 (in units of 10,000 km); a car with no mileage is not valued.
    if (!(mile > 0 && mile <= 100))
        return ApiAnswer::failure("行驶里程不正确");
    auto city = cityOfZone(zone);
    if (!city)
        return ApiAnswer::failure("请选择车辆所在地区");
    auto model = valuationModel(modelId);
    if (!model)
        return ApiAnswer::failure("请选择车型");
    // Compares the years as text, which matches number order only while both have four digits;
    // regDate was checked above, the model year comes from the fixture. Registration in the model
    // year itself is accepted.
    if (regDate.substr(0, 4) < text(*model->first, "year"))
        return ApiAnswer::failure("上牌时间不能早于车型年款");
    Valuation valuation;
    // The id is drawn before the row is built, because the row contains it and derives its
    // uniqueKey from it.
    valuation.id = m_nextId++;
    valuation.userId = call.userId;
    valuation.row = valuationRow(valuation.id, call.userId, *model->first, model->second, regDate,
                                 city->first, city->second, mile, nowText());
    m_valuations.push_back(valuation);
    return ApiAnswer::success("查询成功", valuation.row);
}

ApiAnswer StandInApplication::valuationHistory(const ApiCall& call) {
    std::string keyword = call.field("modelName");
    StandInJson list = StandInJson::array();
    for (auto it = m_valuations.rbegin(); it != m_valuations.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        // Searches the whole title, so a series name matches as well as a model name.
        if (!keyword.empty() && !contains(text(it->row, "title"), keyword))
            continue;
        list.push_back(it->row);
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::valuationDelete(const ApiCall& call) {
    return deleteRecords(m_valuations, call, parseIds(call.field("ids")));
}
