#pragma once

#include "Util/OVBaseViewController.h"

// LoginVC is the root screen: log-in by phone number and password, or again by the stored token.
class LoginVC : public OVBaseViewController {
  public:
};
