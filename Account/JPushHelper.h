#pragma once

#include "Platform/Core/Value.h"

#include <memory>

// JPushHelper connects the app to the push client: registration at launch, the
// registration id kept under "k_regId", custom messages turned into alerts, and the
// badge cleared when the app comes to the foreground. One shared instance, main thread.
class JPushHelper {
  public:
    static std::shared_ptr<JPushHelper> sharedInstance();

    void configue(const Value& launchOptions);
    void resetBadge();
};
