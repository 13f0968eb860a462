#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

// StandInConnectionGuard limits how long a request may take to arrive as a whole, so
// clients that send slowly (or stop half-way) cannot hold the server's workers. The
// HTTP library only limits each single read, so a background thread looks at the
// server's open connections a few times a second and shuts down every one that has
// waited longer than the limit for a whole request. A connection counts as waiting from
// when it is first seen or its last answer went out, until its request has arrived; one
// whose bytes sit unread waits in the queue for a worker and holds none, so it is left
// alone until a worker reads it.
//
// The HTTP library owns the sockets and names a connection only by its two ports, so
// connections are found and shut down by those; the library then fails its read or
// write and closes the socket as usual. Thread-safe.
class StandInConnectionGuard {
  public:
    explicit StandInConnectionGuard(std::chrono::milliseconds arrivalLimit);
    ~StandInConnectionGuard();
    StandInConnectionGuard(const StandInConnectionGuard&) = delete;
    StandInConnectionGuard& operator=(const StandInConnectionGuard&) = delete;

    // Watches the connections accepted on this local port.
    void watch(int localPort);
    // The connection's request arrived whole: its handling takes as long as it takes.
    void arrived(int localPort, int remotePort);
    // The connection's answer went out: it waits for its next request from now on.
    void answered(int localPort, int remotePort);
    // Shuts the connection down at once, answered or not.
    static void abort(int localPort, int remotePort);
    // Shuts down every connection on the watched ports: a worker waiting for a kept-alive
    // connection's next request wakes at once instead of when its wait runs out.
    void abortAll();

  private:
    using Key = std::pair<int, int>; // local port, remote port
    struct Connection {
        std::chrono::steady_clock::time_point since;
        bool handling = false;
        bool aborted = false;
    };
    // Calls `visit` with every open connection of this process: fd, local and remote port.
    static void forEachConnection(const std::function<void(int, int, int)>& visit);
    void run();

    const std::chrono::milliseconds m_arrivalLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::set<int> m_ports;
    std::map<Key, Connection> m_connections;
    std::thread m_thread;
};
