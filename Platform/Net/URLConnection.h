#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Net/URLConnectionDelegate.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/Net/URLResponse.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CurlTransfer;

// URLConnection runs one HTTP(S) request on the main run loop and reports to its
// delegate on the main thread (see URLConnectionDelegate for the order).
//
// Lifetime: a started connection keeps itself and its delegate alive until it has
// delivered its finish or failure, or until cancel(); its owners may let go of it at
// any time. Before start() the delegate is held weakly.
//
// cancel() is final: from the moment it returns no message reaches the delegate, not
// even one already queued on the run loop. The time-out is an idle time: the exchange
// ends with Error::URLDomain / Error::TimedOut once nothing has moved for that long
// (at least a second), never while data still flows. A reply body longer than the
// settings' maxResponseBodyBytes ends it with Error::DataLengthExceedsMaximum, and a
// request that starts on https follows redirects only to https. HTTPS verifies the server's
// certificate chain and host name against the request's CA bundle, else the one the
// settings name (Settings::caBundlePath), else the system's; a failed check ends in
// the failure path.
// Main thread only, except sendSynchronousRequest.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
  public:
    // A connection that waits for start().
    static std::shared_ptr<URLConnection> create(URLRequest request,
                                                 std::weak_ptr<URLConnectionDelegate> delegate);
    // A connection that has been started.
    static std::shared_ptr<URLConnection>
    connectionWithRequest(URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Starts the exchange once; later calls do nothing.
    void start();
    void cancel();
    // From start() until the end has been delivered or the connection was cancelled.
    bool isRunning() const { return m_state == State::Running; }
    const URLRequest& originalRequest() const { return m_request; }

    // Runs the request on the calling thread and returns the body of the last reply,
    // or nothing on failure (then `error` says why). `timeout` replaces the request's
    // own. Any thread; it blocks that thread, so the main thread only when the caller
    // accepts a frozen loop for that long.
    static std::optional<Value::Bytes> sendSynchronousRequest(const URLRequest& request, double timeout,
                                                              URLResponse* response, Error* error);

  private:
    enum class State { Created, Running, Finished, Cancelled };

    URLConnection(URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate);
    // Posts message(delegate, connection) to the loop, to run while the connection is
    // still running and has its delegate. Defined where it is used.
    template <class Message>
    void deliver(Message message);
    void deliverEnd(std::optional<Error> error);
    void transferEnded(int curlCode);

    URLRequest m_request;
    std::weak_ptr<URLConnectionDelegate> m_weakDelegate;
    // Held from start() until the end, so the delegate lives as long as the exchange.
    std::shared_ptr<URLConnectionDelegate> m_delegate;
    std::unique_ptr<CurlTransfer> m_transfer;
    State m_state = State::Created;
    int64_t m_uploaded = 0;
};
