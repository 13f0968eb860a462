#include "StandInServer/StandInHttpServer.h"

#include "StandInServer/StandInReception.h"

#include <malloc.h>
#include <sys/socket.h>

namespace {

// Freed memory of a request this large goes back to the system at once: the allocator
// keeps it otherwise, once its threshold for mapping large blocks apart has risen.
constexpr size_t kTrimAfter = 1024 * 1024;

} // namespace

StandInHttpServer::StandInHttpServer(Limits limits) : m_limits(limits) {
    m_bodyWaiters.limit = limits.workers - limits.workers / 4;
    m_workers = std::make_unique<httplib::ThreadPool>(limits.workers);
    m_reception = std::make_unique<StandInReception>(
        limits.headDeadline, limits.waitingConnections, [this](std::shared_ptr<StandInSocketStream> connection) {
            m_workers->enqueue([this, connection] { serve(connection); });
        });
    // The library's own workers only hand each accepted connection over.
    new_task_queue = [] { return new httplib::ThreadPool(1); };
}

StandInHttpServer::~StandInHttpServer() {
    finish();
}

void StandInHttpServer::finish() {
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
    }
    m_reception->stop();
    {
        // A worker waiting for a body, or to write an answer, wakes at once.
        std::lock_guard lock(m_mutex);
        for (auto* connection : m_served)
            shutdown(connection->socket(), SHUT_RDWR);
    }
    m_workers->shutdown();
}

bool StandInHttpServer::process_and_close_socket(socket_t sock) {
    StandInSocketStream::Limits limits = m_limits.stream;
    limits.readTimeout = std::chrono::seconds(read_timeout_sec_) + std::chrono::microseconds(read_timeout_usec_);
    limits.writeTimeout =
        std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_);
    m_reception->admit(std::make_shared<StandInSocketStream>(sock, limits, m_bodyWaiters));
    return true;
}

void StandInHttpServer::serve(const std::shared_ptr<StandInSocketStream>& connection) {
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_served.insert(connection.get());
    }
    connection->beginRequest();
    bool closing = !is_running(), closed = false;
    bool answered = process_request(*connection, closing, closed, nullptr);
    if (connection->requestBytes() > kTrimAfter)
        malloc_trim(0);
    {
        std::lock_guard lock(m_mutex);
        m_served.erase(connection.get());
    }
    if (answered && !closing && !closed && !connection->shutDown())
        m_reception->admit(connection);
}
