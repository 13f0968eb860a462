#pragma once

#include "Api/RQBase.h"

// RQLogin logs in by phone number and password ("user/login") or again by the stored
// token ("user/loginByToken"), and on success stores the user the server answers with.
class RQLogin : public RQBase {
  public:
    bool isAutoLogin = false;
    Value phoneNo;
    Value password;
    Value regId;

    // Filled from the answer; nothing reads them on the request itself.
    Value appType;
    Value appVersion;
    Value appModel;
    Value version;
    Value markDisabled;
    Value displayName;
    Value createTime;
    Value weixinNo;
    Value cityId;
    float totalMoney = 0;
    Value loginTime;
    Value updateTime;
    Value serviceMoney;
    Value salt;
    Value email;
    Value token;
    Value serialGroupName;
    Value cityName;
    Value Id;
    float remainMoney = 0;
    int32_t isCjd = 0;
    Value serialGroupId;
    int32_t isFromAppstore = 0;
    int32_t isDisabled = 0;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;

    // The push registration id stored by the push client, as log-in and registration send it.
    static Value storedRegId();

  protected:
    bool sendsAppstoreHeader() const override { return true; }
};
