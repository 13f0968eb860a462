#pragma once

#include "Util/OVBaseViewController.h"

// HomePageVC is the screen that follows a log-in: the four query entries under the account header.
class HomePageVC : public OVBaseViewController {
  public:
};
