#pragma once

#include "Platform/UI/UINavigationController.h"

// A navigation controller whose bar shows the image "navbg.png" as its background.
class OVNavigationController : public UINavigationController {
  public:
    static std::shared_ptr<OVNavigationController>
    createWithRootViewController(const std::shared_ptr<UIViewController>& root);
};
