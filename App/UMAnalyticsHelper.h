#pragma once

#include <memory>

// UMAnalyticsHelper starts the usage-statistics client once at launch: the build's
// application key, batch reporting, no channel name, then the app's version. Nothing
// else in the app talks to the statistics client. One shared instance, main thread.
class UMAnalyticsHelper {
  public:
    static std::shared_ptr<UMAnalyticsHelper> sharedInstance();
    // Tests: the next sharedInstance() makes a new one.
    static void resetSharedInstance();

    void configue();
};
