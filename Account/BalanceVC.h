#pragma once

#include "Util/OVBaseViewController.h"

// BalanceVC shows the balance and pages through its history.
class BalanceVC : public OVBaseViewController {
  public:
};
