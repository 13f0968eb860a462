#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"

#include <optional>

class OVHTTPRequest;

// Receives the messages of one HTTP exchange, on the main thread. Only the finish must
// be answered; the others do nothing unless overridden.
class OVHTTPRequestDelegate {
  public:
    virtual ~OVHTTPRequestDelegate() = default;

    // After the whole body arrived (no error), or after the exchange failed (the
    // connection's error, a time-out included).
    virtual void requestDidFinishLoading(OVHTTPRequest& request, const std::optional<Error>& error) = 0;
    // Once, right after the connection was started.
    virtual void requestDidStartLoading(OVHTTPRequest&) {}
    // Each chunk of the reply as it arrives.
    virtual void requestDidReceiveData(OVHTTPRequest&, const Value::Bytes& /*data*/) {}
    // After each transfer-rate update.
    virtual void requestDoesTransferRateUpdate(OVHTTPRequest&) {}
    // After each upload progress step of a POST.
    virtual void requestDoesPostProgressUpdate(OVHTTPRequest&) {}
};
