#pragma once

#include "Api/RQBase.h"

#include <memory>
#include <vector>

// RQBalanceHistory fetches one page of the user's balance movements ("recharge/history")
// and is also the record of one movement. The balance screen reuses one object for
// every page; `list` changes only with a successful page.
class RQBalanceHistory : public RQBase {
  public:
    int32_t page = 0;
    Value Id;
    Value name;
    Value mark;
    Value money;
    int32_t isPayout = 0;
    Value payWay;
    Value contents;
    Value opUid;
    Value opName;
    Value userId;
    Value userName;
    int32_t isValid = 0;
    Value createTime;
    Value updateTime;
    std::vector<std::shared_ptr<RQBalanceHistory>> list;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
