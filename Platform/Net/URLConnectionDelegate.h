#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Net/URLResponse.h"

#include <cstdint>

class URLConnection;

// What a URLConnection tells its delegate, always on the main thread: a reply head
// (again for every further reply, such as the one a redirect leads to; the body starts
// afresh with each), the body in chunks, then exactly one of finish or failure. Upload
// progress of a request body comes before the end. Every operation does nothing unless
// overridden.
class URLConnectionDelegate {
  public:
    virtual ~URLConnectionDelegate() = default;

    virtual void didReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void didReceiveData(URLConnection&, const Value::Bytes&) {}
    virtual void didSendBodyData(URLConnection&, int64_t /*bytesWritten*/, int64_t /*totalBytesWritten*/,
                                 int64_t /*totalBytesExpectedToWrite*/) {}
    virtual void connectionDidFinishLoading(URLConnection&) {}
    virtual void didFailWithError(URLConnection&, const Error&) {}
};
