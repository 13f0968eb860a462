/*
 * Counts the requests that arrive by path and, while enabled, keeps redacted copies within limits
 * on number and bytes. Passwords are replaced in a private copy before it joins the kept queue, so
 * the readers see marks in place of the values recognised as passwords. Counting does not depend
 * on keeping: a request that is too large, or that arrives while recording is off, can still wake
 * a thread in waitForArrivals. One mutex guards the queue, its byte total, the counts and the
 * switch.
 */
#include "StandInServer/StandInRecorder.h"

#include "StandInServer/StandInCrypto.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>

// The key is drawn anew for a recorder, so marks can be compared within one recorder but not
// between two.
StandInRecorder::StandInRecorder(Limits limits) : m_limits(limits), m_markKey(StandInCrypto::randomHex(32)) {}

void StandInRecorder::setEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

bool StandInRecorder::enabled() const {
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

bool StandInRecorder::isPasswordName(std::string_view name) {
    static constexpr std::string_view word = "password";
    // Matches the word anywhere and in any case, so newPassword2 counts as a password name too.
    auto it = std::search(name.begin(), name.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != name.end();
}

// Equal passwords give equal marks, so a reader can tell whether two requests carried the same one
// without seeing it.
std::string StandInRecorder::passwordMark(std::string_view password) const {
    return "password-mark-" + StandInCrypto::hmacSha256Hex(m_markKey, password).substr(0, 16);
}

std::string StandInRecorder::redactPairs(std::string_view text) const {
    std::string out;
    size_t position = 0;
    // For a=1&password=x the passes start at 0 and 4, and the position then becomes 15, past the
    // 14 characters. The <= allows a last empty pair after a closing '&', which keeps the text's
    // shape.
    while (position <= text.size()) {
        size_t end = std::min(text.find('&', position), text.size());
        std::string_view pair = text.substr(position, end - position);
        size_t equals = pair.find('=');
        std::string_view name = pair.substr(0, equals);
        // Name and value are decoded for the test and the mark only, so pass%77ord is recognised
        // and differently escaped forms of one password get the same mark; the name is written
        // back as it came.
        if (equals != std::string_view::npos && isPasswordName(StandInCrypto::percentDecode(name, true))) {
            out.append(name).append("=").append(
                passwordMark(StandInCrypto::percentDecode(pair.substr(equals + 1), true)));
        } else {
            out.append(pair);
        }
        if (end < text.size())
            out.push_back('&');
        position = end + 1;
    }
    return out;
}

void StandInRecorder::redact(ReceivedRequest& request) const {
    bool found = false;
    for (auto& [name, value] : request.fields) {
        if (isPasswordName(name)) {
            value = passwordMark(value);
            found = true;
        }
    }
    if (!found)
        return;
    // The same password may stand in the raw target and body as well as in the fields, so those
    // texts are rewritten too.
    size_t query = request.target.find('?');
    if (query != std::string::npos)
        request.target = request.target.substr(0, query + 1) + redactPairs(request.target.substr(query + 1));
    bool multipart = false;
    for (auto& part : request.parts) {
        if (isPasswordName(part.name)) {
            part.body = passwordMark(part.body);
            multipart = true;
        }
    }
    // A multipart body still holds the password between its boundaries, where redactPairs would
    // not find it, so the whole raw text is dropped and the parts remain.
    if (multipart)
        request.body.clear();
    else if (!request.parts.empty() || request.body.find('=') != std::string::npos)
        request.body = redactPairs(request.body);
}

// Must give the same value when a request is added and when it is evicted, or m_bytes would drift;
// kept requests are therefore not to be changed in place.
size_t StandInRecorder::sizeOf(const ReceivedRequest& request) {
    size_t size = sizeof request + request.body.size() + request.target.size();
    for (auto& [name, value] : request.headers)
        size += name.size() + value.size();
    for (auto& [name, value] : request.fields)
        size += name.size() + value.size();
    for (auto& part : request.parts)
        size += sizeof part + part.body.size() + part.rawHeaders.size();
    return size;
}

void StandInRecorder::record(const ReceivedRequest& arrived) {
    {
        std::lock_guard lock(m_mutex);
        // Once countedPaths different paths are known, new ones go uncounted while the known ones
        // still count up, which bounds the map.
        auto counted = m_arrivals.find(arrived.path);
        if (counted != m_arrivals.end())
            ++counted->second;
        else if (m_arrivals.size() < m_limits.countedPaths)
            m_arrivals.emplace(arrived.path, 1);
        // Measured before copying, so an oversized body is not duplicated only to be thrown away.
        size_t size = sizeOf(arrived);
        if (m_enabled && size <= m_limits.bytes) {
            ReceivedRequest request = arrived;
            redact(request);
            // Measured again because redaction changes the size: a one-character password becomes
            // a mark of 14 + 16 = 30 characters. The loop below may then evict even the request
            // just added.
            m_bytes += sizeOf(request);
            m_kept.push_back(std::move(request));
            // The oldest go first.
            while (m_kept.size() > m_limits.requests || m_bytes > m_limits.bytes) {
                m_bytes -= sizeOf(m_kept.front());
                m_kept.pop_front();
            }
        }
    }
    // Waiters may wait for different paths, so all of them have to check their own count.
    m_arrived.notify_all();
}

std::vector<ReceivedRequest> StandInRecorder::received(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    // Returns copies, since eviction or clear() may remove the originals once the lock is
    // released.
    std::vector<ReceivedRequest> found;
    for (auto& request : m_kept)
        if (request.path == path)
            found.push_back(request);
    return found;
}

bool StandInRecorder::waitForArrivals(const std::string& path, size_t count,
                                      std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Arrivals since the last clear() count, including those before this call. A path without an
    // entry in the map does not satisfy the wait, even for a count of zero.
    return m_arrived.wait_for(lock, timeout, [&] {
        auto it = m_arrivals.find(path);
        return it != m_arrivals.end() && it->second >= count;
    });
}

void StandInRecorder::clear() {
    {
        std::lock_guard lock(m_mutex);
        // Swapping with an empty queue also releases the queue's own storage, which clear() on it
        // need not do.
        std::deque<ReceivedRequest>().swap(m_kept);
        m_bytes = 0;
        m_arrivals.clear();
    }
    // Large bodies come from the heap once the allocator has raised its threshold for
    // mapping them apart, and freed heap memory stays with the process unless trimmed.
    malloc_trim(0);
}

size_t StandInRecorder::keptRequests() const {
    std::lock_guard lock(m_mutex);
    return m_kept.size();
}

size_t StandInRecorder::keptBytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}
