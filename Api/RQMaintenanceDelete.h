#pragma once

#include "Api/RQBase.h"

// RQMaintenanceDelete deletes orders by their numbers joined by "," ("maintenance/delete").
class RQMaintenanceDelete : public RQBase {
  public:
    Value orderNos;

    void prepare() override;
};
