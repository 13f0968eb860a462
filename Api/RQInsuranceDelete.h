#pragma once

#include "Api/RQBase.h"

// RQInsuranceDelete deletes stored insurance queries (deleteType 0, "insurance/delete")
// or stored valuations (deleteType 1, "valuation/delete") by their ids joined by ",".
class RQInsuranceDelete : public RQBase {
  public:
    Value ids;
    int32_t deleteType = 0;

    void prepare() override;
};
