#pragma once

#include "StandInServer/StandInSocketStream.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

class StandInReception;

// StandInHttpServer is the HTTP library's server serving its connections its own way, so
// that a worker is taken only by a request whose head has arrived whole: a connection
// waits for each head in the reception (StandInReception), which limits the head's time
// and size, and a worker then reads the body (at a minimum rate, within the arrival
// limit: StandInSocketStream) and answers. After the answer the connection goes back to
// the reception. Slow or idle clients hold no worker, and at most three in four workers
// wait for body bytes at a time, so the others stay free for requests that arrive whole.
// Routes, handlers and the other settings are the library's own.
class StandInHttpServer : public httplib::Server {
  public:
    struct Limits {
        size_t workers = 16;
        std::chrono::milliseconds headDeadline{2000};
        size_t waitingConnections = 512;
        StandInSocketStream::Limits stream;
    };

    explicit StandInHttpServer(Limits limits);
    ~StandInHttpServer() override;

    // Ends the connections of a server that stop() ended listening: waiting ones close,
    // those being served are shut down, and the workers are joined.
    void finish();

  private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(const std::shared_ptr<StandInSocketStream>& connection);

    const Limits m_limits;
    StandInSocketStream::BodyWaiters m_bodyWaiters;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    std::unique_ptr<StandInReception> m_reception;
    std::mutex m_mutex;
    bool m_finished = false;
    std::set<StandInSocketStream*> m_served;
};
