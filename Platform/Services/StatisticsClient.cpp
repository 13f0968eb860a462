/*
 * Keeps the one shared client in a slot that is filled on first use and emptied by a reset, after
 * which the next use starts from blank records.
 */
#include "Platform/Services/StatisticsClient.h"

#include "Platform/Core/SharedState.h"

#include <memory>

namespace {
std::unique_ptr<StatisticsClient>& statisticsClientSlot() {
    static std::unique_ptr<StatisticsClient> client;
    static const SharedState::Reset reset(StatisticsClient::reset);
    return client;
}
} // namespace

StatisticsClient& StatisticsClient::shared() {
    if (!statisticsClientSlot())
        statisticsClientSlot() = std::make_unique<StatisticsClient>();
    return *statisticsClientSlot();
}

// Destroys the client, so a reference taken from shared() earlier must not be used afterwards.
void StatisticsClient::reset() {
    statisticsClientSlot().reset();
}

void StatisticsClient::startWithAppkey(const std::string& appKey, int reportPolicy,
                                       const std::string& channelId) {
    // A second start raises the count to 2 and replaces the earlier arguments.
    ++m_starts;
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_channelId = channelId;
}

void StatisticsClient::setAppVersion(const std::string& version) {
    m_appVersion = version;
}
