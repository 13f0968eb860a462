#pragma once

#include "StandInServer/StandInTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// StandInRecorder keeps what arrived for tests to inspect, within bounds: the oldest
// requests go first when the count or the bytes kept pass their limits, and clearing
// gives the memory back. It is off until a test turns it on.
//
// A password never is kept: every form field, query pair or part whose name contains
// "password" (in any case) keeps instead a mark made from the password with a key made
// at start (passwordMark()), which tells that the field was present and lets a test in
// the same process check which value was sent. A form body or query is kept with the
// same marks in place of the values; a multipart body with such a part is dropped.
// Thread-safe.
class StandInRecorder {
  public:
    struct Limits {
        size_t requests = 1000;
        size_t bytes = 64 * 1024 * 1024;
        // Arrivals are counted for this many distinct paths since the last clear; a
        // request for a path beyond them is not counted.
        size_t countedPaths = 1000;
    };
    StandInRecorder() : StandInRecorder(Limits{}) {}
    explicit StandInRecorder(Limits limits);

    void setEnabled(bool enabled);
    bool enabled() const;

    // Keeps the request (with its passwords marked) when recording is on, and counts its
    // arrival either way.
    void record(const ReceivedRequest& request);
    // What is kept for the path, oldest first.
    std::vector<ReceivedRequest> received(const std::string& path) const;
    // Waits until `count` requests for the path have arrived since the last clear.
    bool waitForArrivals(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
    void clear();

    size_t keptRequests() const;
    size_t keptBytes() const;
    // What a recorded request shows instead of this password.
    std::string passwordMark(std::string_view password) const;

    static bool isPasswordName(std::string_view name);

  private:
    static size_t sizeOf(const ReceivedRequest& request);
    void redact(ReceivedRequest& request) const;
    std::string redactPairs(std::string_view text) const;

    const Limits m_limits;
    const std::string m_markKey;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    bool m_enabled = false;
    std::deque<ReceivedRequest> m_kept;
    size_t m_bytes = 0;
    std::map<std::string, size_t> m_arrivals;
};
