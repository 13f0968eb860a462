#include "App/UMAnalyticsHelper.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"
#include "Platform/Services/StatisticsClient.h"

namespace {
std::shared_ptr<UMAnalyticsHelper>& instance() {
    static std::shared_ptr<UMAnalyticsHelper> helper;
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
    client.startWithAppkey(Settings::shared().statisticsAppKey(), StatisticsClient::ReportPolicyBatch, "");
    client.setAppVersion(Bundle::main().shortVersionString());
}
