#pragma once

#include "Api/RQBase.h"

// RQForgetPwd sets a new password with an SMS code ("user/forgetPassword").
class RQForgetPwd : public RQBase {
  public:
    Value password;
    Value capctha;
    Value phoneNo;

    void prepare() override;
};
