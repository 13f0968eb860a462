/*
 * Pays for one order; parse ignores the answer's data and has the shared balance fetched again
 * instead.
 */
#include "Api/RQMaintenancePayOrder.h"

#include "Api/RQBalance.h"

void RQMaintenancePayOrder::prepare() {
    requestUrlStr = apiURL("maintenance/pay");
    if (!orderNo.isNull())
        setValue(orderNo, "orderNo");
    successHudInfo = "支付成功";
    RQBase::prepare();
}

void RQMaintenancePayOrder::parse(const Value&) {
    RQBalance::sharedInstance()->updateBalance([](const std::shared_ptr<RQBalance>&) {});
}
