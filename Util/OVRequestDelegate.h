#pragma once

#include "Platform/Core/Error.h"

#include <optional>

class OVRequest;

// Receives the messages of a queued request, on the main thread; each does nothing
// unless overridden.
class OVRequestDelegate {
  public:
    virtual ~OVRequestDelegate() = default;

    virtual void onRequestStart(OVRequest&) {}
    // The end of the request. Answer true when this delegate takes the completion; the
    // default answers false, and the request's block runs instead.
    virtual bool onRequestComplete(OVRequest&, const std::optional<Error>& /*error*/) { return false; }
    // The share of the upload sent so far.
    virtual void onRequestPostProgressUpdate(OVRequest&, float /*progress*/) {}
};
