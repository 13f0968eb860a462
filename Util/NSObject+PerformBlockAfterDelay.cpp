/*
 * Moves a block into a closure posted to the main run loop; an empty block is posted too, but does
 * nothing.
 */
#include "Util/NSObject+PerformBlockAfterDelay.h"

#include "Platform/Core/RunLoop.h"

namespace PerformBlockAfterDelay {

void performBlock(std::function<void()> block, double delay) {
    RunLoop::main().postDelayed(delay, [block = std::move(block)] { fireBlockAfterDelay(block); });
}

void fireBlockAfterDelay(const std::function<void()>& block) {
    if (block)
        block();
}

} // namespace PerformBlockAfterDelay
