/*
 * Keeps a list of registrations under a mutex and delivers each post in two stages: matching
 * entries are copied out under the lock, then their blocks run without it. Ids tie the stages
 * together, and also let a handle remove exactly its own entry.
 */
#include "Platform/Core/NotificationCenter.h"

#include "Platform/Core/SharedState.h"

#include <algorithm>
#include <mutex>

NotificationCenter::Registration::~Registration() {
    m_center.remove(m_id);
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    static const SharedState::Reset reset([] { center.reset(); });
    return center;
}

std::unique_ptr<NotificationCenter::Registration>
NotificationCenter::addObserver(std::weak_ptr<void> receiver, std::string name, Block block) {
    std::lock_guard lock(m_mutex);
    uint64_t id = m_nextId++;
    // The bare address is kept for comparison in removeObserver, because the weak pointer can no
    // longer give it once the receiver is gone.
    const void* address = receiver.lock().get();
    bool hasReceiver = address != nullptr;
    m_entries.push_back(Entry{id, std::move(receiver), hasReceiver, address, std::move(name),
                              std::make_shared<Block>(std::move(block))});
    return std::unique_ptr<Registration>(new Registration(*this, id));
}

void NotificationCenter::remove(uint64_t id) {
    std::lock_guard lock(m_mutex);
    // An id that is already gone matches nothing, so a handle may be destroyed after
    // removeObserver() or reset() dropped its entry.
    std::erase_if(m_entries, [&](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeObserver(const void* receiver) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.hasReceiver && e.receiverAddress == receiver; });
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object, Value userInfo) {
    Notification notification{name, std::move(object), std::move(userInfo)};
    // Collect first: observers may add or remove registrations while being told.
    struct Target {
        uint64_t id;
        std::shared_ptr<void> receiver; // kept alive while it is being told
        std::shared_ptr<Block> block;
    };
    std::vector<Target> targets;
    {
        std::lock_guard lock(m_mutex);
        // An empty weak pointer also counts as expired; hasReceiver keeps observers registered
        // without a receiver from being swept away.
        std::erase_if(m_entries, [](const Entry& e) { return e.hasReceiver && e.receiver.expired(); });
        for (const auto& entry : m_entries) {
            if (!entry.name.empty() && entry.name != name)
                continue;
            auto receiver = entry.receiver.lock();
            // The receiver may have gone since the sweep above, on another thread.
            if (entry.hasReceiver && !receiver)
                continue;
            targets.push_back({entry.id, std::move(receiver), entry.block});
        }
    }
    for (auto& target : targets) {
        {
            // An earlier observer may have removed this one.
            std::lock_guard lock(m_mutex);
            // Looks for the id afresh each time, as the list may have changed. The lock is
            // released before the block runs, and the shared block stays alive even if its entry
            // is removed meanwhile.
            if (std::none_of(m_entries.begin(), m_entries.end(),
                             [&](const Entry& e) { return e.id == target.id; }))
                continue;
        }
        (*target.block)(notification);
    }
}

void NotificationCenter::reset() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
