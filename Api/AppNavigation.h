#pragma once

#include "Api/SessionDelegate.h"

#include <memory>

class UINavigationController;

// AppNavigation is what the application's delegate offers every screen and request:
// the way into the logged-in state (the home screen pushed over the log-in screen),
// the way out of it (back to the log-in screen, stored user removed), and the root
// navigation stack for code without a screen of its own (push alerts, table cells).
// It is found through the application object's delegate, so any code can reach it
// without holding a screen. Main thread only.
class AppNavigation : public SessionDelegate {
  public:
    // The application's delegate when it adopts this interface, else nothing (a test
    // that runs a screen by itself).
    static std::shared_ptr<AppNavigation> current();

    virtual void pushToHomePage() = 0;
    virtual std::shared_ptr<UINavigationController> navi() const = 0;
};
