/*
 * Keeps waiting and running requests together in m_queue, which holds a shared pointer to each,
 * while m_running lists raw pointers to the started ones. Handing a request in and ending one both
 * finish in launchNext, so each arrival or departure can start one waiting request.
 */
#include "Util/OVRequestManager.h"

#include "Platform/Core/SharedState.h"
#include "Util/OVRequest.h"

#include <algorithm>

OVRequestManager& OVRequestManager::shared() {
    static OVRequestManager manager;
    static const SharedState::Reset reset(resetShared);
    return manager;
}

void OVRequestManager::resetShared() {
    auto& manager = shared();
    // Freed after the manager is consistent again, since a freed request may call in.
    auto queue = std::move(manager.m_queue);
    manager.m_queue.clear();
    manager.m_running.clear();
    manager.m_maxConcurrence = 5;
}

void OVRequestManager::beginRequest(const std::shared_ptr<OVRequest>& request) {
    if (std::find(m_queue.begin(), m_queue.end(), request) == m_queue.end())
        m_queue.push_back(request);
    launchNext();
}

void OVRequestManager::endRequest(const OVRequest& request) {
    auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                               [&](const auto& item) { return item.get() == &request; });
    if (queued == m_queue.end())
        return;
    // Kept until the bookkeeping is done: leaving the queue may free the request.
    auto held = std::move(*queued);
    m_queue.erase(queued);
    std::erase(m_running, &request);
    launchNext();
}

void OVRequestManager::launchNext() {
    if (concurrence() >= m_maxConcurrence)
        return;
    for (const auto& request : m_queue) {
        if (request->isLoading())
            continue;
        // The copy keeps the request alive and valid if realStart changes m_queue, which would
        // invalidate the loop's reference; the return right after it avoids the stale iterator.
        // Listing it in m_running first lets a request that ends inside realStart give its place
        // back.
        auto next = request;
        m_running.push_back(next.get());
        next->realStart();
        return;
    }
}
