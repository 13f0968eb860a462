#pragma once

#include "Util/OVBaseViewController.h"

// AccountVC is the account menu.
class AccountVC : public OVBaseViewController {
  public:
};
