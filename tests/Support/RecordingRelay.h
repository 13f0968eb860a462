#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// RecordingRelay accepts TCP connections on 127.0.0.1 at a free port and passes each
// one through to a target port on 127.0.0.1, keeping every byte the client sent. A
// connection is known by the local port of the relay's own connection to the target,
// which is the client port the target sees, so a server can look up the exact bytes
// of the request it is answering. Stops when destroyed.
//
// With a responder, the relay holds back each connection's bytes until the request's
// head is complete and shows the head to it: a reply it returns goes to the client byte
// for byte and the connection closes without reaching the target. This is how a test
// server sends replies no well-behaved server library would write.
class RecordingRelay {
  public:
    using Responder = std::function<std::optional<std::string>(const std::string& head)>;

    explicit RecordingRelay(int targetPort, Responder responder = {});
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    int port() const { return m_port; }
    // Everything the client sent so far on the connection the target sees coming from
    // `targetSidePort`.
    std::optional<std::string> sentThrough(int targetSidePort) const;

  private:
    void acceptLoop();
    void pump(int client, int target, int targetSidePort);
    // Collects the client's request head and asks the responder; true when it answered.
    bool answeredRaw(int client, int target, int targetSidePort);

    int m_targetPort;
    Responder m_responder;
    int m_port = -1;
    int m_listener = -1;
    int m_stopFd = -1;
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::vector<std::thread> m_pumps;
    std::map<int, std::string> m_sent;
};
