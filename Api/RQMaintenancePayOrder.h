#pragma once

#include "Api/RQBase.h"

// RQMaintenancePayOrder pays one order from the balance ("maintenance/pay"); a
// successful payment refreshes the stored balance.
class RQMaintenancePayOrder : public RQBase {
  public:
    Value orderNo;

    void prepare() override;
    void parse(const Value& data) override;
};
