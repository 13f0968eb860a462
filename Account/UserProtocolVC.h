#pragma once

#include "Util/OVBaseViewController.h"

#include <memory>

class UIWebView;

// UserProtocolVC shows the user agreement that ships with the app (the resource
// "userProtocol.html"); relative addresses in the page resolve to the app's
// resources. A missing page leaves the screen empty. Main thread only.
class UserProtocolVC : public OVBaseViewController {
  public:
    std::weak_ptr<UIWebView> webView;

    void viewDidLoad() override;
};
