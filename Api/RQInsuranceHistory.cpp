/*
 * Requests the insurance history and turns the answer's "list" into rows of this same class.
 * prepareHistory() receives the path and the keyword before the base prepare() runs, and parse()
 * later fills insuranceList.
 */
#include "Api/RQInsuranceHistory.h"

#include "Util/NSObject+PWKeyValue.h"

void RQInsuranceHistory::prepare() {
    prepareHistory("insurance/history", mark, "mark");
    RQBase::prepare();
}

void RQInsuranceHistory::parse(const Value& data) {
    // A list that cannot be converted gives an empty vector. The assignment replaces the earlier
    // rows, so parsing a second answer does not append to the first.
    insuranceList = PWKeyValue::objectArrayWithKeyValuesArray<RQInsuranceHistory>(entry(data, "list"))
                        .value_or(std::vector<std::shared_ptr<RQInsuranceHistory>>());
}

const PropertyTable<RQBase>& RQInsuranceHistory::propertyTable() const {
    // The key "list" maps to the raw value `list`; the typed rows live in insuranceList, which is
    // left out because parse() fills it. pageNo and isSelected are local state and have no key
    // either.
    static const PropertyTable<RQBase> table(
        RQBase::propertyTable(), {
                                     {"mark", &RQInsuranceHistory::mark},
                                     {"Id", &RQInsuranceHistory::Id},
                                     {"companyId", &RQInsuranceHistory::companyId},
                                     {"policyNo", &RQInsuranceHistory::policyNo},
                                     {"identification", &RQInsuranceHistory::identification},
                                     {"userId", &RQInsuranceHistory::userId},
                                     {"insuranceId", &RQInsuranceHistory::insuranceId},
                                     {"createTime", &RQInsuranceHistory::createTime},
                                     {"updateTime", &RQInsuranceHistory::updateTime},
                                     {"status", &RQInsuranceHistory::status},
                                     {"failReason", &RQInsuranceHistory::failReason},
                                     {"carNo", &RQInsuranceHistory::carNo},
                                     {"accidentNum", &RQInsuranceHistory::accidentNum},
                                     {"companyName", &RQInsuranceHistory::companyName},
                                     {"fullName", &RQInsuranceHistory::fullName},
                                     {"simpleName", &RQInsuranceHistory::simpleName},
                                     {"appUserDisplayName", &RQInsuranceHistory::appUserDisplayName},
                                     {"list", &RQInsuranceHistory::list},
                                 });
    return table;
}
