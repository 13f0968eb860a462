#pragma once

#include "Util/OVBaseViewController.h"

// MyMessageVC lists the server's notices with their unread marks.
class MyMessageVC : public OVBaseViewController {
  public:
};
