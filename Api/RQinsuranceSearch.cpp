/*
 * Builds an insurance search or a report lookup and splits the answer into five groups. parse
 * reads two of them as flat rows and three as lists of lists, and both helpers put a placeholder
 * where nothing results.
 */
#include "Api/RQinsuranceSearch.h"

#include "Util/NSObject+PWKeyValue.h"

namespace {
BaseInfoList rowsOf(const Value& list) {
    return PWKeyValue::objectArrayWithKeyValuesArray<BaseInfo>(list).value_or(BaseInfoList());
}
} // namespace

void RQinsuranceSearch::prepare() {
    requestUrlStr = apiURL("insurance/search");
    successHudInfo = "查询成功";
    if (!companyId.isNull())
        setValue(companyId, "companyId");
    if (!mark.isNull())
        setValue(mark, "mark");
    if (!policyNo.isNull())
        setValue(policyNo, "policyNo");
    if (!identification.isNull())
        setValue(identification, "identification");
    // Must follow the default address, which it replaces. Criteria that are set as well are still
    // sent along with queryId.
    if (!queryId.isNull()) {
        requestUrlStr = apiURL("insurance/detail");
        setValue(queryId, "queryId");
    }
    RQBase::prepare();
}

BaseInfoList RQinsuranceSearch::rows(const Value& group) {
    BaseInfoList result = rowsOf(group);
    // Covers both a group that is not a list and a list that yields no rows.
    if (result.empty())
        result.push_back(BaseInfo::placeholder());
    return result;
}

std::vector<BaseInfoEntry> RQinsuranceSearch::entries(const Value& group) {
    std::vector<BaseInfoEntry> result;
    // The isArray test keeps a group that has a count but is not a list from being read by index.
    for (size_t i = 0; i < group.count() && group.isArray(); ++i) {
        Value element = group.at(i);
        // An inner list without rows still counts as an entry: [[], 5] gives one empty entry and
        // no placeholder, while [5] gives the placeholder.
        if (element.isArray())
            result.emplace_back(rowsOf(element));
    }
    if (result.empty())
        result.emplace_back(BaseInfo::placeholder());
    return result;
}

void RQinsuranceSearch::parse(const Value& data) {
    baseInfo = rows(data.get("baseInfo"));
    insuranceMoney = rows(data.get("insuranceMoney"));
    insuranceItems = entries(data.get("insuranceItems"));
    insuranceModifys = entries(data.get("insuranceModifys"));
    accidents = entries(data.get("accidents"));
}

const PropertyTable<RQBase>& RQinsuranceSearch::propertyTable() const {
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"carNo", &RQinsuranceSearch::carNo},
                                                 {"insuranceId", &RQinsuranceSearch::insuranceId},
                                                 {"queryMark", &RQinsuranceSearch::queryMark},
                                             });
    return table;
}
