/*
 * Keeps one process-wide atomic count; each start must be matched by one end.
 */
#include "Platform/Net/NetworkActivity.h"

#include <atomic>

namespace {
std::atomic<int> running{0};
}

int NetworkActivity::runningTransfers() {
    return running.load();
}
void NetworkActivity::transferStarted() {
    ++running;
}
void NetworkActivity::transferEnded() {
    --running;
}
