#pragma once

#include "Api/BaseInfo.h"
#include "Api/RQBase.h"

#include <vector>

// RQinsuranceSearch runs an insurance query ("insurance/search") or, with queryId set,
// fetches the report of an earlier one ("insurance/detail"), and turns the answer into
// the report's five groups. After a success no group is empty: a group without rows
// holds the placeholder row.
class RQinsuranceSearch : public RQBase {
  public:
    Value companyId;
    Value mark;
    Value policyNo;
    Value identification;
    Value queryId;

    BaseInfoList insuranceMoney;
    Value carNo;
    BaseInfoList baseInfo;
    std::vector<BaseInfoEntry> insuranceItems;
    Value insuranceId;
    Value queryMark;
    std::vector<BaseInfoEntry> insuranceModifys;
    std::vector<BaseInfoEntry> accidents;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;

    // A flat group: one row per dictionary; the placeholder when none results.
    static BaseInfoList rows(const Value& group);
    // A list of entries: one entry per inner list (possibly empty); the placeholder in
    // place of an entry when none results. Elements that are not lists are skipped.
    static std::vector<BaseInfoEntry> entries(const Value& group);
};
