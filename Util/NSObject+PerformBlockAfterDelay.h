#pragma once

#include <functional>

// Runs a block later on the main run loop.
namespace PerformBlockAfterDelay {

// Main thread only: calls the block once after `delay` seconds (fireBlockAfterDelay).
// The block owns what it captures until it has run.
void performBlock(std::function<void()> block, double delay);
// Calls the block when there is one.
void fireBlockAfterDelay(const std::function<void()>& block);

} // namespace PerformBlockAfterDelay
