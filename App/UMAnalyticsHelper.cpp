/*
 * Passes the statistics client its key, policy and channel and then the bundle's version, through
 * one helper that is made on first use and holds no state of its own.
 */
#include "App/UMAnalyticsHelper.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/StatisticsClient.h"

namespace {

// The report policy and channel the app starts the statistics client with.
constexpr int ReportPolicy = 1;
constexpr const char* Channel = "";

std::shared_ptr<UMAnalyticsHelper>& instance() {
    static std::shared_ptr<UMAnalyticsHelper> helper;
    // Being a function-local static, this is constructed once, on the first call to instance(),
    // however often the helper is dropped and made again.
    static const SharedState::Reset reset(UMAnalyticsHelper::resetSharedInstance);
    return helper;
}
} // namespace

std::shared_ptr<UMAnalyticsHelper> UMAnalyticsHelper::sharedInstance() {
    if (!instance())
        instance() = std::make_shared<UMAnalyticsHelper>();
    return instance();
}

void UMAnalyticsHelper::resetSharedInstance() {
    instance().reset();
}

void UMAnalyticsHelper::configue() {
    auto& client = StatisticsClient::shared();
    client.startWithAppkey(Settings::shared().statisticsAppKey(), ReportPolicy, Channel);
    client.setAppVersion(Bundle::main().shortVersionString());
}
