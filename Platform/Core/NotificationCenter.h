#pragma once

#include "Platform/Core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One notification: a name, the object that posted it (may be empty) and a user-info
// dictionary.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    Value userInfo;
};

// NotificationCenter delivers named notifications synchronously, on the thread that
// posts them, to every observer registered for the name at the time of posting.
//
// An observer is held weakly: when its receiver is gone, it is skipped and dropped.
// A registration ends when its handle is destroyed, or for every registration of a
// receiver through removeObserver(receiver).
class NotificationCenter {
  public:
    using Block = std::function<void(const Notification&)>;

    // The handle of one registration; destroying it removes the observer.
    class Registration {
      public:
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

      private:
        friend class NotificationCenter;
        Registration(NotificationCenter& center, uint64_t id) : m_center(center), m_id(id) {}
        NotificationCenter& m_center;
        uint64_t m_id;
    };

    static NotificationCenter& defaultCenter();

    // Observes `name` (every name when empty) for as long as `receiver` lives and the
    // handle is kept. An empty receiver means "as long as the handle is kept".
    [[nodiscard]] std::unique_ptr<Registration> addObserver(std::weak_ptr<void> receiver, std::string name,
                                                            Block block);
    // Removes every registration made for this receiver.
    void removeObserver(const void* receiver);
    void post(const std::string& name, std::shared_ptr<void> object = {}, Value userInfo = Value::object());

    // Tests: forgets every observer.
    void reset();

  private:
    struct Entry {
        uint64_t id;
        std::weak_ptr<void> receiver;
        bool hasReceiver;
        const void* receiverAddress;
        std::string name;
        std::shared_ptr<Block> block;
    };
    void remove(uint64_t id);

    std::recursive_mutex m_mutex;
    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
};
