#pragma once

#include <optional>
#include <string>

// StatisticsClient stands in for the usage-statistics service's client library. It
// records what the app starts it with (the application key, the report policy and the
// channel) and the version it is told; it sends nothing anywhere. One shared instance,
// main thread only; tests reset it.
class StatisticsClient {
  public:
    // Report policies: 0 at launch, 1 in batches.
    static constexpr int ReportPolicyRealtime = 0;
    static constexpr int ReportPolicyBatch = 1;

    static StatisticsClient& shared();
    static void reset();

    void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    void setAppVersion(const std::string& version);

    bool isStarted() const { return m_starts > 0; }
    // How often the client was started; the app starts it once.
    int startCount() const { return m_starts; }
    const std::string& appKey() const { return m_appKey; }
    int reportPolicy() const { return m_reportPolicy; }
    const std::string& channelId() const { return m_channelId; }
    const std::optional<std::string>& appVersion() const { return m_appVersion; }

  private:
    int m_starts = 0;
    std::string m_appKey;
    int m_reportPolicy = 0;
    std::string m_channelId;
    std::optional<std::string> m_appVersion;
};
