#include "Api/RQMaintenanceCreateOrder.h"

void RQMaintenanceCreateOrder::prepare() {
    requestUrlStr = apiURL("maintenance/createOrder");
    setValue(brandId, "brandId");
    setValue(mark, "mark");
    setImage(images, "images");
    successHudInfo = "";
    RQBase::prepare();
}

void RQMaintenanceCreateOrder::parse(const Value& data) {
    // The number may come as a JSON number; it is kept as its text.
    if (auto text = data.str())
        orderNo = Value(*text);
}

void RQMaintenanceCreateOrder::didJudgeEnvelope() {
    // The server says "false" when the balance does not cover the query. That answer
    // fails the success rule, so the flag is read here rather than in parse().
    isNeedRecharge = msg == "false";
}
