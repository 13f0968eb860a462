#pragma once

#include "Api/RQBase.h"

#include <memory>
#include <vector>

// RQInsuranceHistory lists the user's insurance queries ("insurance/history",
// optionally searched by a keyword in `mark`) and is also the record of one query.
class RQInsuranceHistory : public RQBase {
  public:
    int32_t pageNo = 0;
    // On the request, the search keyword; on a row, the remark given with the query.
    Value mark;
    Value Id;
    Value companyId;
    Value policyNo;
    Value identification;
    Value userId;
    Value insuranceId;
    Value createTime;
    Value updateTime;
    Value status;
    Value failReason;
    Value carNo;
    Value accidentNum;
    Value companyName;
    Value fullName;
    Value simpleName;
    Value appUserDisplayName;
    // The answer's "list" as received.
    Value list;
    std::vector<std::shared_ptr<RQInsuranceHistory>> insuranceList;
    bool isSelected = false;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
