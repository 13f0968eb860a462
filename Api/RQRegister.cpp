/*
 * Gathers the sign-up data and the details of the device into one request, and maps the app fields
 * of the answer.
 */
#include "Api/RQRegister.h"

#include "Api/RQLogin.h"
#include "Util/UIDevice+Orvel.h"

void RQRegister::prepare() {
    requestUrlStr = apiURL("user/register");
    // A regId set by the caller wins; otherwise the one kept by RQLogin is used, and it stays on
    // this object.
    if (regId.isNull())
        regId = RQLogin::storedRegId();
    setValue(phoneNo, "phoneNo");
    setValue(password, "password");
    setValue(capctha, "capctha");
    setValue(regId, "regId");
    // These three values come from the app and device, not from the members of the same names.
    setValue("iOS", "appType");
    setValue(Orvel::appVersion(), "appVersion");
    setValue(Orvel::getCurrentDeviceModel(), "appModel");
    successHudInfo = "注册成功";
    failedHudInfo = "注册失败，请稍候再试";
    RQBase::prepare();
}

const PropertyTable<RQBase>& RQRegister::propertyTable() const {
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"appType", &RQRegister::appType},
                                                 {"appVersion", &RQRegister::appVersion},
                                                 {"appModel", &RQRegister::appModel},
                                             });
    return table;
}
