#pragma once

#include "Api/RQBase.h"

// RQModifyPwd changes the logged-in user's password ("user/updatePassword").
class RQModifyPwd : public RQBase {
  public:
    Value thePassword;
    Value theNewPassword;

    void prepare() override;
};
