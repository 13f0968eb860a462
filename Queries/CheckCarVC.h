#pragma once

#include "Util/OVBaseViewController.h"

#include <memory>
#include <string>

class UIButton;

// CheckCarVC books an on-site inspection by telephone: its page describes the service,
// one button offers to dial the booking number and another opens the operator's page.
class CheckCarVC : public OVBaseViewController {
  public:
    void viewDidLoad() override;
    // The URL that offers to dial the booking number.
    static std::string bookingURL();
    void tel(const std::shared_ptr<UIButton>& sender);
    void openLink(const std::shared_ptr<UIButton>& sender);
};
