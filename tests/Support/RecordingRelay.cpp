/*
 * Forwards loopback TCP connections with one acceptor thread and one pump thread per connection.
 * The acceptor pairs a client with a new connection to the target and hands both sockets to a
 * pump, which copies bytes in both directions and closes them at the end. Pumps record the
 * client's bytes under m_mutex, the lock sentThrough reads them with. One eventfd, polled next to
 * the sockets, tells the threads to stop.
 */
#include "tests/Support/RecordingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed
        // peer an error return here instead of a SIGPIPE that would end the process.
        ssize_t written = send(fd, data, length, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

RecordingRelay::RecordingRelay(int targetPort, Responder responder)
    : m_targetPort(targetPort), m_responder(std::move(responder)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port, which localPort reads back once the socket is
    // bound.
    auto address = loopback(0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 64) != 0)
        throw std::runtime_error("RecordingRelay: cannot listen on 127.0.0.1");
    m_port = localPort(m_listener);
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

RecordingRelay::~RecordingRelay() {
    // Nobody reads the eventfd, so it stays readable after this single write and also stops a
    // thread that polls it later.
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_stopFd, &one, sizeof one);
    // The acceptor goes first: once it has ended no pump can be added, so the list taken below is
    // complete.
    m_acceptor.join();
    std::vector<std::thread> pumps;
    {
        // The pumps are joined outside the lock, because a pump may still need m_mutex to record
        // bytes and would never finish.
        std::lock_guard lock(m_mutex);
        pumps.swap(m_pumps);
    }
    for (auto& pump : pumps)
        pump.join();
    close(m_listener);
    close(m_stopFd);
}

std::optional<std::string> RecordingRelay::sentThrough(int targetSidePort) const {
    std::lock_guard lock(m_mutex);
    // An unknown port gives nullopt, while a connection that has sent nothing yet gives an empty
    // string.
    auto it = m_sent.find(targetSidePort);
    if (it == m_sent.end())
        return std::nullopt;
    return it->second;
}

void RecordingRelay::acceptLoop() {
    for (;;) {
        pollfd fds[] = {{m_listener, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        int target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        auto address = loopback(m_targetPort);
        if (target < 0 || connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(client);
            if (target >= 0)
                close(target);
            continue;
        }
        int targetSidePort = localPort(target);
        std::lock_guard lock(m_mutex);
        // Creates the empty entry before the pump starts, so the connection is known before its
        // first byte.
        m_sent[targetSidePort];
        m_pumps.emplace_back(
            [this, client, target, targetSidePort] { pump(client, target, targetSidePort); });
    }
}

// True also covers a stop, a client that left early and a failed write to the target: in each case
// pump has nothing left to do but close both sockets.
bool RecordingRelay::answeredRaw(int client, int target, int targetSidePort) {
    std::string head;
    char buffer[4096];
    // The blank line may be split over two reads, so the search covers all of head. Bytes of a
    // body that came with the last read stay in head and are forwarded with it.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[] = {{client, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return true;
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
        head.append(buffer, static_cast<size_t>(got));
        std::lock_guard lock(m_mutex);
        m_sent[targetSidePort].append(buffer, static_cast<size_t>(got));
    }
    if (auto reply = m_responder(head)) {
        writeAll(client, reply->data(), reply->size());
        return true;
    }
    // Not one of the responder's: the target answers, from the held bytes on.
    return !writeAll(target, head.data(), head.size());
}

void RecordingRelay::pump(int client, int target, int targetSidePort) {
    char buffer[65536];
    for (bool open = !(m_responder && answeredRaw(client, target, targetSidePort)); open;) {
        pollfd fds[] = {{client, POLLIN, 0}, {target, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0 || (fds[2].revents & POLLIN))
            break;
        for (int side = 0; side < 2 && open; ++side) {
            // A hang-up or error is read like data, so recv reports it as zero or less and the
            // loop ends instead of waking on it forever.
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = recv(fds[side].fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                // The end of either side ends the whole connection; the other direction is not
                // kept open.
                open = false;
                break;
            }
            if (side == 0) {
                // Kept before it is passed on, so the target never sees a byte we have not.
                std::lock_guard lock(m_mutex);
                m_sent[targetSidePort].append(buffer, static_cast<size_t>(got));
            }
            open = writeAll(side == 0 ? target : client, buffer, static_cast<size_t>(got));
        }
    }
    close(client);
    close(target);
}
