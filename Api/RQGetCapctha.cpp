#include "Api/RQGetCapctha.h"

void RQGetCapctha::prepare() {
    rqType = RQType::Get;
    requestUrlStr = apiURL("capctha/getCapctha");
    setGetValue(phoneNo, "phoneNo");
    setGetValue(type, "type");
    successHudInfo = "验证码获取成功";
    failedHudInfo = "验证码获取失败，请稍候再试";
    RQBase::prepare();
}

void RQGetCapctha::parse(const Value& data) {
    // A code of digits may come as a JSON number; it is kept as its text.
    if (auto text = data.str())
        capctha = Value(*text);
}
