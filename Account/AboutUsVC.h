#pragma once

#include "Util/OVBaseViewController.h"

#include <memory>

class UIButton;

// AboutUsVC tells who runs the app and what it does, shows the version, and leads to
// the user agreement. Main thread only.
class AboutUsVC : public OVBaseViewController {
  public:
    void viewDidLoad() override;
    // The agreement link.
    void gotoProtocol(const std::shared_ptr<UIButton>& sender);
};
