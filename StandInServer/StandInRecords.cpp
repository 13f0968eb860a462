#include "StandInServer/StandInRecords.h"

#include "StandInServer/PaymentFormats.h"
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <algorithm>

namespace StandInRecords {

using StandInValues::integer;
using StandInValues::number;
using StandInValues::text;

void User::setPassword(const std::string& password) {
    salt = StandInCrypto::randomHex(16);
    passwordHash = StandInCrypto::passwordHash(password, salt);
}

bool User::checkPassword(const std::string& password) const {
    return StandInCrypto::equalConstantTime(StandInCrypto::passwordHash(password, salt), passwordHash);
}

void from_json(const StandInJson& json, User& user) {
    user.id = integer(json, "id");
    user.phoneNo = text(json, "phoneNo");
    user.displayName = text(json, "displayName");
    user.cityId = text(json, "cityId");
    user.cityName = text(json, "cityName");
    user.email = text(json, "email");
    user.weixinNo = text(json, "weixinNo");
    user.createTime = text(json, "createTime");
    user.updateTime = user.createTime;
    user.balanceFen = PaymentFormats::yuanToFen(text(json, "balance")).value_or(0);
    user.totalRechargedFen = PaymentFormats::yuanToFen(text(json, "totalMoney")).value_or(user.balanceFen);
    user.setPassword(text(json, "password"));
}

void from_json(const StandInJson& json, BalanceMove& move) {
    move.userId = integer(json, "userId");
    move.name = text(json, "name");
    move.mark = text(json, "mark");
    move.payWay = text(json, "payWay");
    move.createTime = text(json, "createTime");
    move.fen = PaymentFormats::yuanToFen(text(json, "money")).value_or(0);
    move.payout = number(json, "isPayout") != 0;
}

void from_json(const StandInJson& json, MaintenanceOrder& order) {
    order.userId = integer(json, "userId");
    order.orderNo = text(json, "orderNo");
    order.brandId = text(json, "brandId");
    order.mark = text(json, "mark");
    order.queryMark = text(json, "queryMark");
    order.queryTime = text(json, "queryTime");
    order.finishTime = text(json, "finishTime");
    order.status = static_cast<int>(integer(json, "status"));
    std::string outcome = text(json, "outcome");
    order.planned = outcome == "web"      ? OrderOutcome::WebReport
                    : outcome == "failed" ? OrderOutcome::Failed
                                          : OrderOutcome::NativeReport;
    order.reportIndex = static_cast<size_t>(std::max(0LL, integer(json, "report")));
    if (order.status == 4 && order.planned == OrderOutcome::WebReport)
        order.cjdId = text(json, "cjdId");
}

void from_json(const StandInJson& json, Notice& notice) {
    notice.userId = integer(json, "userId");
    notice.type = text(json, "type");
    notice.title = text(json, "title");
    notice.contents = text(json, "contents");
    notice.readTime = text(json, "readTime");
    notice.createTime = text(json, "createTime");
    notice.orderNo = text(json, "orderNo");
    notice.brandName = text(json, "brandName");
    notice.orderStatus = text(json, "orderStatus");
    notice.cjdId = text(json, "cjdId");
}

void from_json(const StandInJson& json, InsuranceQuery& query) {
    query.userId = integer(json, "userId");
    query.policyNo = text(json, "policyNo");
    query.mark = text(json, "mark");
    query.createTime = text(json, "createTime");
}

void from_json(const StandInJson& json, ValuationEntry& entry) {
    entry.userId = integer(json, "userId");
    entry.modelId = text(json, "modelId");
    entry.zone = text(json, "zone");
    entry.regDate = text(json, "regDate");
    entry.createTime = text(json, "createTime");
    entry.mile = number(json, "mile");
}

} // namespace StandInRecords
