#include "Api/RQinsuranceSearch.h"

#include "Util/NSObject+PWKeyValue.h"

namespace {
BaseInfoList rowsOf(const Value::Json& list) {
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
    if (!queryId.isNull()) {
        requestUrlStr = apiURL("insurance/detail");
        setValue(queryId, "queryId");
    }
    RQBase::prepare();
}

BaseInfoList RQinsuranceSearch::rows(const Value::Json& group) {
    BaseInfoList result = rowsOf(group);
    if (result.empty())
        result.push_back(BaseInfo::placeholder());
    return result;
}

std::vector<BaseInfoEntry> RQinsuranceSearch::entries(const Value::Json& group) {
    std::vector<BaseInfoEntry> result;
    if (group.is_array()) {
        for (const auto& element : group) {
            if (element.is_array())
                result.emplace_back(rowsOf(element));
        }
    }
    if (result.empty())
        result.emplace_back(BaseInfo::placeholder());
    return result;
}

void RQinsuranceSearch::parse(const Value& data) {
    baseInfo = rows(entry(data, "baseInfo"));
    insuranceMoney = rows(entry(data, "insuranceMoney"));
    insuranceItems = entries(entry(data, "insuranceItems"));
    insuranceModifys = entries(entry(data, "insuranceModifys"));
    accidents = entries(entry(data, "accidents"));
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
