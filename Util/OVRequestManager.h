#pragma once

#include <memory>
#include <vector>

class OVRequest;

// OVRequestManager runs queued requests, at most maxConcurrence() (5) at once, in the
// order they were handed in, and holds each one until it ends or is cancelled.
//
// concurrence() counts the requests the manager started that have not ended, so a
// waiting request that is cancelled, a request cancelled twice or a request run with
// startSync never frees a place that was not taken. Main thread only.
class OVRequestManager {
  public:
    static OVRequestManager& shared();
    // Tests: forgets every queued request and the count.
    static void resetShared();

    void beginRequest(const std::shared_ptr<OVRequest>& request);
    void endRequest(const OVRequest& request);
    // Starts the first waiting request when there is room; at most one per call.
    void launchNext();

    int maxConcurrence() const { return m_maxConcurrence; }
    void setMaxConcurrence(int maxConcurrence) { m_maxConcurrence = maxConcurrence; }
    int concurrence() const { return static_cast<int>(m_running.size()); }
    const std::vector<std::shared_ptr<OVRequest>>& queue() const { return m_queue; }

  private:
    std::vector<std::shared_ptr<OVRequest>> m_queue;
    std::vector<const OVRequest*> m_running;
    int m_maxConcurrence = 5;
};
