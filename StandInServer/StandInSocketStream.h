#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

// StandInSocketStream is one accepted connection of the stand-in's plain HTTP server, as
// the HTTP library reads and writes it. Bytes are read ahead into a buffer: a request's
// head is gathered there without waiting (receiveHead()) before any worker serves it, and
// the library then reads the head, the body and any request sent behind it from the
// buffer first. Once a request's head is in (beginRequest()), its body must keep up a
// minimum rate and arrive whole within the arrival limit, or reads fail. The destructor
// closes the socket. One thread at a time.
class StandInSocketStream : public httplib::Stream {
  public:
    enum class Head { Incomplete, Complete, TooLarge, Closed };
    struct Limits {
        std::chrono::microseconds readTimeout{5000000}, writeTimeout{5000000};
        size_t headBytes = 64 * 1024; // the request line and the header lines with their CR LFs
        size_t headLines = 100;       // the request line and the header lines
        std::chrono::milliseconds arrivalLimit{10000};
        size_t minimumBodyRate = 16 * 1024;             // bytes a second, after the grace
        std::chrono::milliseconds bodyRateGrace{1000}; // the body may start slowly
    };
    // The workers of a server that wait for body bytes at a time: a read that would make
    // one more wait fails instead, so slow bodies leave the other workers to requests
    // that arrived whole.
    struct BodyWaiters {
        std::atomic<size_t> count{0};
        size_t limit = 0;
    };

    StandInSocketStream(int fd, Limits limits, BodyWaiters& bodyWaiters);
    ~StandInSocketStream() override;
    StandInSocketStream(const StandInSocketStream&) = delete;
    StandInSocketStream& operator=(const StandInSocketStream&) = delete;

    // Reads what has arrived, without waiting, and tells whether a request's whole head
    // is buffered; TooLarge when it passes the head limits first.
    Head receiveHead();
    // Whether a whole head is buffered already, without reading.
    Head bufferedHead() const;
    bool hasBufferedBytes() const { return m_position < m_buffer.size(); }
    // A request's head is in: its deadlines start now.
    void beginRequest();
    // Bytes read since beginRequest(), head included.
    size_t requestBytes() const { return m_requestBytes; }
    // Whether the connection was shut down (by either side) while it was served.
    bool shutDown() const;
    // Writes a short answer without a body and ends the connection.
    void refuse(int status, const char* reason);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* data, size_t size) override;
    ssize_t write(const char* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_fd; }

  private:
    using Clock = std::chrono::steady_clock;
    // Waits until the socket is ready for `events` or the deadline passes.
    bool waitFor(short events, Clock::time_point deadline) const;
    // Waits for body bytes within the request's deadlines, as one of the body waiters.
    bool waitForBody() const;
    // When the request's reads must have ended: its arrival limit, or the moment its body
    // falls below the minimum rate.
    Clock::time_point requestDeadline() const;
    void compact();

    const int m_fd;
    const Limits m_limits;
    BodyWaiters& m_bodyWaiters;
    std::string m_buffer;
    size_t m_position = 0;
    Clock::time_point m_begun;
    size_t m_requestBytes = 0;
    std::string m_localIp, m_remoteIp;
    int m_localPort = 0, m_remotePort = 0;
};
