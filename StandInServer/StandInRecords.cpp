/*
 * Turns fixture JSON objects into the in-memory records, and hashes and checks user passwords.
 * Each from_json reads its numbers one by one and its text fields through a table given to
 * readTexts, then works out the fields that depend on others, so the order of statements matters
 * there. Fields that are not read keep their defaults from the struct: only User takes its id from
 * the fixture.
 */
#include "StandInServer/StandInRecords.h"

#include "StandInServer/PaymentFormats.h"
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace StandInRecords {

using StandInValues::integer;
using StandInValues::number;
using StandInValues::text;

namespace {

// Copies each listed key of a fixture object, read as text, into its field.
template <class Record>
void readTexts(const StandInJson& json, Record& record,
               std::initializer_list<std::pair<const char*, std::string Record::*>> fields) {
    // The pointer to member selects the field in this record, so one loop serves every record
    // type. It fits std::string fields only; numbers, amounts and flags are read outside the
    // table.
    for (const auto& [key, field] : fields)
        record.*field = text(json, key);
}

} // namespace

void User::setPassword(const std::string& password) {
    // The salt must be set before the hash is made, because checkPassword hashes its candidate
    // with the stored salt.
    salt = StandInCrypto::randomHex(16);
    passwordHash = StandInCrypto::passwordHash(password, salt);
}

bool User::checkPassword(const std::string& password) const {
    return StandInCrypto::equalConstantTime(StandInCrypto::passwordHash(password, salt), passwordHash);
}

void from_json(const StandInJson& json, User& user) {
    user.id = integer(json, "id");
    readTexts(json, user,
              {{"phoneNo", &User::phoneNo},
               {"displayName", &User::displayName},
               {"cityId", &User::cityId},
               {"cityName", &User::cityName},
               {"email", &User::email},
               {"weixinNo", &User::weixinNo},
               {"createTime", &User::createTime}});
    user.updateTime = user.createTime;
    // Amounts are kept as whole fen, 100 to the yuan, so 12 yuan is held as 1200. An amount that
    // does not convert counts as 0.
    user.balanceFen = PaymentFormats::yuanToFen(text(json, "balance")).value_or(0);
    // Falls back to the balance, so balanceFen must be set first: a balance of 50 yuan without a
    // usable total gives 5000 for both.
    user.totalRechargedFen = PaymentFormats::yuanToFen(text(json, "totalMoney")).value_or(user.balanceFen);
    user.setPassword(text(json, "password"));
}

void from_json(const StandInJson& json, BalanceMove& move) {
    move.userId = integer(json, "userId");
    readTexts(json, move,
              {{"name", &BalanceMove::name},
               {"mark", &BalanceMove::mark},
               {"payWay", &BalanceMove::payWay},
               {"createTime", &BalanceMove::createTime}});
    move.fen = PaymentFormats::yuanToFen(text(json, "money")).value_or(0);
    move.payout = number(json, "isPayout") != 0;
}

void from_json(const StandInJson& json, MaintenanceOrder& order) {
    order.userId = integer(json, "userId");
    readTexts(json, order,
              {{"orderNo", &MaintenanceOrder::orderNo},
               {"brandId", &MaintenanceOrder::brandId},
               {"mark", &MaintenanceOrder::mark},
               {"queryMark", &MaintenanceOrder::queryMark},
               {"queryTime", &MaintenanceOrder::queryTime},
               {"finishTime", &MaintenanceOrder::finishTime}});
    order.status = static_cast<int>(integer(json, "status"));
    std::string outcome = text(json, "outcome");
    // Any other text, a misspelt name included, plans a native report; the control route for
    // advancing orders refuses unknown names instead.
    order.planned = outcome == "web"      ? OrderOutcome::WebReport
                    : outcome == "failed" ? OrderOutcome::Failed
                                          : OrderOutcome::NativeReport;
    // A negative index becomes 0; cast directly, -1 would turn into the largest size_t.
    order.reportIndex = static_cast<size_t>(std::max(0LL, integer(json, "report")));
    // Needs status and planned from above. For any other combination cjdId stays empty, even if
    // the fixture gives one.
    if (order.status == 4 && order.planned == OrderOutcome::WebReport)
        order.cjdId = text(json, "cjdId");
}

void from_json(const StandInJson& json, Notice& notice) {
    notice.userId = integer(json, "userId");
    readTexts(json, notice,
              {{"type", &Notice::type},
               {"title", &Notice::title},
               {"contents", &Notice::contents},
               {"readTime", &Notice::readTime},
               {"createTime", &Notice::createTime},
               {"orderNo", &Notice::orderNo},
               {"brandName", &Notice::brandName},
               {"orderStatus", &Notice::orderStatus},
               {"cjdId", &Notice::cjdId}});
}

void from_json(const StandInJson& json, InsuranceQuery& query) {
    query.userId = integer(json, "userId");
    readTexts(json, query,
              {{"policyNo", &InsuranceQuery::policyNo},
               {"mark", &InsuranceQuery::mark},
               {"createTime", &InsuranceQuery::createTime}});
}

void from_json(const StandInJson& json, ValuationEntry& entry) {
    entry.userId = integer(json, "userId");
    readTexts(json, entry,
              {{"modelId", &ValuationEntry::modelId},
               {"zone", &ValuationEntry::zone},
               {"regDate", &ValuationEntry::regDate},
               {"createTime", &ValuationEntry::createTime}});
    entry.mile = number(json, "mile");
}

} // namespace StandInRecords
