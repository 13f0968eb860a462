#pragma once

#include "Api/RQBase.h"

// RQGetCapctha asks the server to send an SMS code ("capctha/getCapctha", a GET);
// type "1" for a registration, "2" for a password reset.
class RQGetCapctha : public RQBase {
  public:
    Value phoneNo;
    Value type;
    // The code the server answers with.
    Value capctha;

    void prepare() override;
    void parse(const Value& data) override;
};
