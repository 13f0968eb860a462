#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class StandInSocketStream;

// StandInReception holds the connections that wait for a request's head, so that clients
// which send slowly, or keep a connection open between requests, hold no worker. One
// thread watches every waiting connection at once: a connection whose head has arrived
// whole goes to `ready`; one whose head passes the head limits is answered 431; one that
// closes, or whose head has not arrived within the deadline, is closed. At most
// `capacity` connections wait; one more is closed at once. Thread-safe.
class StandInReception {
  public:
    using Ready = std::function<void(std::shared_ptr<StandInSocketStream>)>;

    StandInReception(std::chrono::milliseconds headDeadline, size_t capacity, Ready ready);
    ~StandInReception();
    StandInReception(const StandInReception&) = delete;
    StandInReception& operator=(const StandInReception&) = delete;

    // Waits for the connection's next head from now on.
    void admit(std::shared_ptr<StandInSocketStream> connection);
    // Closes every waiting connection; later ones are closed as they come.
    void stop();

  private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        std::shared_ptr<StandInSocketStream> connection;
        Clock::time_point deadline;
    };
    void run();
    void wake();

    const std::chrono::milliseconds m_headDeadline;
    const size_t m_capacity;
    const Ready m_ready;
    int m_wakeFd = -1;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<Waiting> m_admitted; // handed over, not yet watched
    size_t m_waiting = 0;            // watched by the thread
    std::thread m_thread;
};
