/*
 * Answers the current time from an installed provider or, without one, from the system clock.
 * now() and setNowProvider() share the provider through one mutex.
 */
#include "Platform/Core/Date.h"

#include "Platform/Core/SharedState.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace {
std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<Date::NowProvider>& currentProvider() {
    static std::shared_ptr<Date::NowProvider> provider;
    return provider;
}
} // namespace

Date Date::now() {
    std::shared_ptr<NowProvider> provider;
    {
        std::lock_guard lock(providerMutex());
        // Copying the shared pointer keeps the provider alive through the call below, even when
        // another thread replaces it meanwhile.
        provider = currentProvider();
    }
    // The provider runs outside the lock, so it may itself ask for the time.
    if (provider)
        return Date((*provider)());
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
}

void Date::setNowProvider(NowProvider provider) {
    // Being a local static, the reset is registered once, on the first call.
    static const SharedState::Reset reset([] { setNowProvider({}); });
    std::lock_guard lock(providerMutex());
    currentProvider() = provider ? std::make_shared<NowProvider>(std::move(provider)) : nullptr;
}
