#pragma once

#include "Util/OVBaseViewController.h"

// RechargeVC tops up the balance through one of the two payment providers.
class RechargeVC : public OVBaseViewController {
  public:
    // The amount to preset, in yuan; 0 leaves the field empty.
    float money = 0;
};
