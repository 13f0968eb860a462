/*
 * Sends the old and the new password with the current user's phone number, or a default Value
 * without a user.
 */
#include "Api/RQModifyPwd.h"

#include "Api/User.h"

void RQModifyPwd::prepare() {
    requestUrlStr = apiURL("user/updatePassword");
    auto user = User::currentUser();
    setValue(user ? user->phoneNo : Value(), "phoneNo");
    setValue(thePassword, "password");
    setValue(theNewPassword, "newPassword");
    successHudInfo = "修改密码成功";
    failedHudInfo = "修改密码失败";
    RQBase::prepare();
}
