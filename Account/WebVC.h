#pragma once

#include "Util/OVBaseViewController.h"

// WebVC shows the operator's web page.
class WebVC : public OVBaseViewController {
  public:
};
