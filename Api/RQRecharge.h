#pragma once

#include "Api/RQBase.h"

// RQRecharge opens a recharge order for an amount and a provider ("payment/prePay")
// and receives its number; the payment clients then read amount, number, title and
// description from it. rechargeType: 1 WeChat Pay, 2 Alipay (sent as "type").
class RQRecharge : public RQBase {
  public:
    float money = 0;
    int32_t type = 0;
    Value mark;
    int32_t rechargeType = 0;
    Value orderNo;
    // For the provider only; never sent to the application server.
    Value productName;
    Value productDescription;

    void prepare() override;
    void parse(const Value& data) override;
};
