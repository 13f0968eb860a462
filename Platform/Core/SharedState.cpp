/*
 * Keeps the registered resets in a list behind a mutex and runs them from the back. A run works on
 * a copy with the mutex released, so a reset registered meanwhile waits for the next run.
 */
#include "Platform/Core/SharedState.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Entry {
    std::function<void()> reset;
    SharedState::Scope scope;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

// Made on first use, so a static Reset can register at any point of start-up.
Registry& registry() {
    static Registry registry;
    return registry;
}

void resetScopes(bool processScopeToo) {
    std::vector<Entry> entries;
    {
        // A copy: a reset may make another shared instance, which registers itself.
        std::lock_guard lock(registry().mutex);
        entries = registry().entries;
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (processScopeToo || entry->scope == SharedState::Scope::Home)
            entry->reset();
}

} // namespace

SharedState::Reset::Reset(std::function<void()> reset, Scope scope) {
    std::lock_guard lock(registry().mutex);
    registry().entries.push_back({std::move(reset), scope});
}

void SharedState::resetAll() {
    resetScopes(true);
}

void SharedState::resetHomeState() {
    resetScopes(false);
}
