#pragma once

#include "Api/RQBase.h"

// RQRegister signs a new user up with phone number, password and SMS code ("user/register").
class RQRegister : public RQBase {
  public:
    Value phoneNo;
    Value password;
    Value capctha;
    Value regId;

    // Filled from the answer; nothing reads them.
    Value appType;
    Value appVersion;
    Value appModel;

    void prepare() override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
