/*
 * Sends the new password under both "password" and "newPassword", together with phone number and
 * code.
 */
#include "Api/RQForgetPwd.h"

void RQForgetPwd::prepare() {
    requestUrlStr = apiURL("user/forgetPassword");
    setValue(phoneNo, "phoneNo");
    setValue(password, "password");
    setValue(password, "newPassword");
    setValue(capctha, "capctha");
    successHudInfo = "修改密码成功";
    failedHudInfo = "修改密码失败";
    RQBase::prepare();
}
