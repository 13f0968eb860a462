/*
 * Wraps one connected socket for the HTTP library, with a read-ahead buffer between the two.
 * receiveHead() appends whatever has arrived to m_buffer until bufferedHead() can judge it, and
 * read() hands bytes out from m_position, going to the socket only once the buffer is used up.
 * beginRequest() restarts the clock and the byte count from which requestDeadline() limits each
 * wait for more bytes. Those waits also take a place in the BodyWaiters counter, which is held by
 * reference and so must outlive the stream.
 */
#include "StandInServer/StandInSocketStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// How much is read from the socket at a time when the library asks for less.
constexpr size_t kChunk = 16 * 1024;

// For a family other than IPv4 and IPv6 the text becomes empty and the port keeps its old value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

} // namespace

// Both addresses are looked up once, here, so the getters still answer after the peer has gone. If
// a lookup fails, that address stays empty with port 0.
StandInSocketStream::StandInSocketStream(int fd, Limits limits, BodyWaiters& bodyWaiters)
    : m_fd(fd), m_limits(limits), m_bodyWaiters(bodyWaiters) {
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
        addressOf(local, m_localIp, m_localPort);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0)
        addressOf(remote, m_remoteIp, m_remotePort);
}

StandInSocketStream::~StandInSocketStream() {
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
}

// Looks only at bytes from m_position on. "GET / HTTP/1.1", "Host: a" and the blank line hold
// three line feeds, so they count as 2 lines. The limits are tested before completeness, so an
// oversized head is TooLarge whether or not its end has arrived.
StandInSocketStream::Head StandInSocketStream::bufferedHead() const {
    std::string_view pending(m_buffer.data() + m_position, m_buffer.size() - m_position);
    size_t end = pending.find("\r\n\r\n");
    size_t headSize = end == std::string_view::npos ? pending.size() : end + 4;
    size_t lines = static_cast<size_t>(std::count(pending.begin(), pending.begin() + headSize, '\n'));
    // The blank line that ends a head is not one of its lines.
    if (end != std::string_view::npos)
        --lines;
    if (headSize > m_limits.headBytes || lines > m_limits.headLines)
        return Head::TooLarge;
    return end == std::string_view::npos ? Head::Incomplete : Head::Complete;
}

StandInSocketStream::Head StandInSocketStream::receiveHead() {
    // Moves unread bytes to the front, so those of a request sent behind the last one are kept and
    // judged first.
    compact();
    for (;;) {
        Head head = bufferedHead();
        if (head != Head::Incomplete)
            return head;
        // Never more than one byte past the limit is kept for a head that has not ended.
        size_t pending = m_buffer.size() - m_position;
        // With the default limit of 65536 and 60000 bytes pending, this asks for 5537; at exactly
        // 65536 it asks for 1, which is enough for the next pass to answer TooLarge. The inner min
        // keeps the unsigned subtraction from wrapping.
        size_t wanted = std::min(kChunk, m_limits.headBytes + 1 - std::min(pending, m_limits.headBytes));
        size_t used = m_buffer.size();
        m_buffer.resize(used + wanted);
        ssize_t got = recv(m_fd, m_buffer.data() + used, wanted, MSG_DONTWAIT);
        // Drops the room that recv did not fill; an error counts as zero bytes.
        m_buffer.resize(used + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0)
            return Head::Closed;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Head::Incomplete : Head::Closed;
    }
}

void StandInSocketStream::beginRequest() {
    m_begun = Clock::now();
    m_requestBytes = 0;
}

// With the default limits, 32768 bytes read put the deadline 1 s + 2 s = 3 s after the start. Each
// further byte moves it on, until the arrival limit of 10 s caps it. A minimum rate of 0 turns the
// rate rule off and avoids a division by zero.
StandInSocketStream::Clock::time_point StandInSocketStream::requestDeadline() const {
    Clock::time_point deadline = m_begun + m_limits.arrivalLimit;
    if (m_limits.minimumBodyRate > 0) {
        auto due = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(m_requestBytes) /
                                          static_cast<double>(m_limits.minimumBodyRate)));
        deadline = std::min(deadline, m_begun + m_limits.bodyRateGrace + due);
    }
    return deadline;
}

bool StandInSocketStream::waitFor(short events, Clock::time_point deadline) const {
    for (;;) {
        // Rounded up, so a remaining fraction of a millisecond does not become a run of zero
        // timeouts. A deadline already past still gets one poll, which finds a socket that is
        // ready now. Waits over 60 s take several rounds.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd one{m_fd, events, 0};
        int ready = poll(&one, 1, static_cast<int>(std::clamp<long long>(left, 0, 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || left <= 0)
            return false;
    }
}

bool StandInSocketStream::waitForBody() const {
    // fetch_add returns the count before this caller: with a limit of 2, the third waiter sees 2,
    // gives its place back and fails at once. Every path out must lower the count again.
    if (m_bodyWaiters.count.fetch_add(1) >= m_bodyWaiters.limit) {
        m_bodyWaiters.count.fetch_sub(1);
        return false;
    }
    bool ready = waitFor(POLLIN, std::min(Clock::now() + m_limits.readTimeout, requestDeadline()));
    m_bodyWaiters.count.fetch_sub(1);
    return ready;
}

void StandInSocketStream::compact() {
    if (m_position == 0)
        return;
    m_buffer.erase(0, m_position);
    m_position = 0;
    // A long head's room is not kept for the connection's life.
    if (m_buffer.empty() && m_buffer.capacity() > kChunk)
        std::string().swap(m_buffer);
}

bool StandInSocketStream::shutDown() const {
    pollfd one{m_fd, POLLIN, 0};
    // The zero timeout makes this a check that never blocks. Bytes waiting to be read do not count
    // as a shutdown by themselves.
    return poll(&one, 1, 0) > 0 && (one.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void StandInSocketStream::refuse(int status, const char* reason) {
    char answer[160];
    // snprintf returns the full length even when it had to cut the text, hence the min with the
    // buffer size below. Only the sending side is shut here; the descriptor stays open until the
    // destructor.
    int length = std::snprintf(answer, sizeof answer,
                               "HTTP/1.1 %d %s\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", status, reason);
    if (length > 0)
        ::send(m_fd, answer, std::min(static_cast<size_t>(length), sizeof answer - 1),
               MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(m_fd, SHUT_WR);
}

bool StandInSocketStream::is_readable() const {
    // The buffer is asked first, because poll knows nothing of bytes already taken from the
    // socket.
    return hasBufferedBytes() || waitForBody();
}

bool StandInSocketStream::is_writable() const {
    return waitFor(POLLOUT, Clock::now() + m_limits.writeTimeout);
}

ssize_t StandInSocketStream::read(char* data, size_t size) {
    if (!hasBufferedBytes()) {
        if (!waitForBody())
            return -1;
        // A large read goes straight into the caller's memory and skips the buffer; a smaller one
        // fills the buffer with up to kChunk bytes and is served from it below.
        if (size >= kChunk) {
            ssize_t got;
            while ((got = recv(m_fd, data, size, 0)) < 0 && errno == EINTR) {
            }
            if (got > 0)
                m_requestBytes += static_cast<size_t>(got);
            return got;
        }
        // Overwriting is possible because every buffered byte has been handed out by now.
        m_buffer.resize(kChunk);
        m_position = 0;
        ssize_t got;
        while ((got = recv(m_fd, m_buffer.data(), kChunk, 0)) < 0 && errno == EINTR) {
        }
        m_buffer.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0)
            return got;
    }
    size_t n = std::min(size, m_buffer.size() - m_position);
    std::memcpy(data, m_buffer.data() + m_position, n);
    m_position += n;
    // Counts bytes handed to the library, not bytes read ahead, so those of a following request do
    // not raise this one's rate.
    m_requestBytes += n;
    return static_cast<ssize_t>(n);
}

ssize_t StandInSocketStream::write(const char* data, size_t size) {
    if (!waitFor(POLLOUT, Clock::now() + m_limits.writeTimeout))
        return -1;
    ssize_t sent;
    // May send less than size, and the count goes back to the caller. MSG_NOSIGNAL turns a closed
    // peer into an error return instead of a SIGPIPE.
    while ((sent = ::send(m_fd, data, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent;
}

void StandInSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = m_remoteIp;
    port = m_remotePort;
}

void StandInSocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = m_localIp;
    port = m_localPort;
}
