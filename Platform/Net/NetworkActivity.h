#pragma once

// NetworkActivity counts the transfers that are running right now, asynchronous and
// synchronous alike, so the application can show that the network is busy. Safe from
// any thread.
class NetworkActivity {
  public:
    static int runningTransfers();
    static bool isActive() { return runningTransfers() > 0; }

    // Called by the transfers themselves when they start and when they end.
    static void transferStarted();
    static void transferEnded();
};
