#include "Api/RQRecharge.h"

#include <cstdio>

void RQRecharge::prepare() {
    requestUrlStr = apiURL("payment/prePay");
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(money));
    setValue(amount, "money");
    setValue(rechargeType, "type");
    if (!mark.isNull())
        setValue(mark, "mark");
    RQBase::prepare();
}

void RQRecharge::parse(const Value& data) {
    // The order number may come as a JSON number; it is kept as its text.
    if (auto text = data.str())
        orderNo = Value(*text);
}
