/*
 * Carries one curl transfer from start to a single end message, moving what curl reports out of
 * its callbacks and onto the main run loop. start() builds a CurlTransfer whose sinks go through
 * deliver(); the driver's handler leads to transferEnded() and from there to deliverEnd().
 * Messages for the delegate check m_state when they run, so those still queued at cancel() fall
 * away. sendSynchronousRequest() uses none of this state and performs a CurlTransfer of its own on
 * the calling thread.
 */
#include "Platform/Net/URLConnection.h"

#include "Platform/Core/MainThread.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Net/CurlTransfer.h"
#include "Platform/Net/NetworkActivity.h"

std::shared_ptr<URLConnection> URLConnection::create(URLRequest request,
                                                     std::weak_ptr<URLConnectionDelegate> delegate) {
    return std::shared_ptr<URLConnection>(new URLConnection(std::move(request), std::move(delegate)));
}

std::shared_ptr<URLConnection>
URLConnection::connectionWithRequest(URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate) {
    auto connection = create(std::move(request), std::move(delegate));
    connection->start();
    return connection;
}

URLConnection::URLConnection(URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate)
    : m_request(std::move(request)), m_weakDelegate(std::move(delegate)) {}

// The transfer stops with its owner.
URLConnection::~URLConnection() = default;

template <class Message>
void URLConnection::deliver(Message message) {
    // The state is tested when the block runs, not when it is posted, since cancel() may come in
    // between. The captured self keeps the connection alive until then.
    RunLoop::main().post([self = shared_from_this(), message = std::move(message)] {
        if (self->m_state != State::Running)
            return;
        // Held for the length of the call: the delegate may drop its last reference.
        auto delegate = self->m_delegate;
        if (delegate)
            message(*delegate, *self);
    });
}

void URLConnection::start() {
    KORVANE_MAIN_THREAD_ONLY();
    if (m_state != State::Created)
        return;
    m_state = State::Running;
    // If the delegate is already gone the exchange still runs, and its messages are dropped.
    m_delegate = m_weakDelegate.lock();

    CurlTransfer::Sink sink;
    // The sink runs inside curl's callbacks, while this connection owns the transfer.
    sink.response = [this](URLResponse response) {
        deliver([response = std::move(response)](URLConnectionDelegate& delegate, URLConnection& connection) {
            delegate.didReceiveResponse(connection, response);
        });
    };
    sink.data = [this](const uint8_t* bytes, size_t length) {
        // The bytes are copied because the message runs after curl's callback has returned, when
        // the buffer may hold other data.
        deliver([chunk = Value::Bytes(bytes, bytes + length)](URLConnectionDelegate& delegate,
                                                              URLConnection& connection) {
            delegate.didReceiveData(connection, chunk);
        });
    };
    sink.upload = [this](int64_t sent, int64_t total) {
        // The sink gives a running total while the delegate also wants the step: totals of 1000
        // and then 1500 give a step of 500.
        int64_t step = sent - m_uploaded;
        m_uploaded = sent;
        deliver([=](URLConnectionDelegate& delegate, URLConnection& connection) {
            delegate.didSendBodyData(connection, step, sent, total);
        });
    };
    m_transfer = std::make_unique<CurlTransfer>(m_request, std::move(sink));

    // A failure here is posted like any other end, so the delegate hears of it after start() has
    // returned, and isRunning() stays true until then.
    if (auto error = m_transfer->setupError()) {
        m_transfer.reset();
        deliverEnd(*error);
        return;
    }
    // The driver's handler keeps this connection alive while the transfer runs.
    bool added =
        m_transfer->easy().start([self = shared_from_this()](CURLcode code) { self->transferEnded(code); });
    if (!added) {
        m_transfer.reset();
        deliverEnd(Error(Error::URLDomain, Error::Unknown, "the transfer could not be started"));
    }
}

void URLConnection::cancel() {
    // Cancelling before start() counts too: start() then finds a state other than Created and does
    // nothing.
    if (m_state != State::Created && m_state != State::Running)
        return;
    // Dropping the driver's handler may let go of the last owner of this connection.
    auto self = weak_from_this().lock();
    m_state = State::Cancelled;
    m_transfer.reset();
    // NOTE: The delegate is let go on the next turn of the loop, not here: cancel() is
    // usually called by the delegate itself or by an object the delegate keeps alive.
    if (m_delegate)
        RunLoop::main().post([delegate = std::move(m_delegate)] {});
}

void URLConnection::transferEnded(int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    std::optional<Error> error;
    // The error is made from the transfer, so this has to come before the reset below.
    if (code != CURLE_OK)
        error = m_transfer->errorFor(code);
    m_transfer.reset();
    deliverEnd(std::move(error));
}

void URLConnection::deliverEnd(std::optional<Error> error) {
    RunLoop::main().post([self = shared_from_this(), error = std::move(error)] {
        if (self->m_state != State::Running)
            return;
        // Finished is set and the delegate moved out before the call, so a cancel() from inside it
        // does nothing and the connection no longer keeps the delegate alive.
        self->m_state = State::Finished;
        auto delegate = std::move(self->m_delegate);
        if (!delegate)
            return;
        if (error)
            delegate->didFailWithError(*self, *error);
        else
            delegate->connectionDidFinishLoading(*self);
    });
}

std::optional<Value::Bytes> URLConnection::sendSynchronousRequest(const URLRequest& request, double timeout,
                                                                  URLResponse* response, Error* error) {
    URLRequest timed = request;
    timed.timeoutInterval = timeout;
    URLResponse head;
    Value::Bytes body;
    CurlTransfer::Sink sink;
    sink.response = [&](URLResponse received) {
        head = std::move(received);
        body.clear();
    };
    sink.data = [&](const uint8_t* bytes, size_t length) { body.insert(body.end(), bytes, bytes + length); };
    CurlTransfer transfer(timed, std::move(sink));
    if (auto setupError = transfer.setupError()) {
        if (error)
            *error = *setupError;
        return std::nullopt;
    }
    // Counted only once set-up has succeeded; the early return above would otherwise leave a start
    // without its end.
    NetworkActivity::transferStarted();
    CURLcode code = curl_easy_perform(transfer.handle());
    NetworkActivity::transferEnded();
    // The head is handed out even when the transfer failed, so a caller may see a status along
    // with an error; a set-up error leaves it untouched.
    if (response)
        *response = std::move(head);
    if (code != CURLE_OK) {
        if (error)
            *error = transfer.errorFor(code);
        return std::nullopt;
    }
    return body;
}
