#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLRequest.h"
#include "Util/OVHTTPRequestDelegate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class UIImage;

// OVHTTPRequest is one HTTP exchange: the target URL, the form fields, the images and
// the extra headers of one request. start() builds the query string or the body (a
// form body, or a multipart body once an image or a file was added), runs a
// URLConnection on the main run loop, collects the reply while keeping progress and
// transfer-rate counters, and reports to one delegate, held weakly. It knows nothing
// of the server's envelope, of the user or of screens.
//
// Names and values in a query string or a form body are percent-encoded the way
// application/x-www-form-urlencoded wants them ("x y" is sent as x%20y), so a "&", "="
// or "+" in a value arrives as written. A reply's status is not judged: an error page
// is a body like any other.
//
// Lifetime: the exchange belongs to whoever made it; while its connection runs, the
// connection keeps it alive until the finish or the failure. cancel() clears the
// delegate and stops the connection; a second start() stops a running connection
// before it builds anew. Fields, images, headers and the method stay set after a
// finish, so a second start() sends the same request again.
//
// Main thread only. Progress and rate are measured on the run loop's clock, so a test
// moves them with a manual clock; the multipart boundary's random numbers come from a
// source a test can replace.
class OVHTTPRequest : public URLConnectionDelegate, public std::enable_shared_from_this<OVHTTPRequest> {
  public:
    using CompletionBlock = std::function<void(const Value& result)>;
    using RandomSource = std::function<uint32_t()>;

    // `init`: an empty URL request, no fields, no images, GET, no JSON decoding.
    static std::shared_ptr<OVHTTPRequest> create();
    // `initWithDelegate:`.
    static std::shared_ptr<OVHTTPRequest> create(std::weak_ptr<OVHTTPRequestDelegate> delegate);

    // The URL request being built; extra headers may be set on it directly.
    URLRequest& request() { return m_request; }
    const URLRequest& request() const { return m_request; }
    // Field name to value. A form body takes the entries of every dictionary value.
    Value& requestFields() { return m_requestFields; }
    const Value& requestFields() const { return m_requestFields; }
    // Field name to JPEG bytes.
    const Value& requestImages() const { return m_requestImages; }
    // A number identifying the exchange, given by its first start() (0 before).
    int32_t mark() const { return m_mark; }
    // A new identifying number. Numbers count up from 1 on the main thread (and start
    // over after the largest), so two requests alive at once never share one, as they
    // could when they were cut from addresses.
    static int32_t nextMark();

    std::shared_ptr<OVHTTPRequestDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OVHTTPRequestDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::string& URL() const { return m_URL; }
    // Stores the URL and puts it on the URL request, when it differs from the one held.
    void setURL(const std::string& url);

    // The reply body so far; nothing after a failure.
    const std::optional<Value::Bytes>& data() const { return m_data; }
    // The finished reply: the body decoded as JSON when parseJson() is on (null when it
    // is not JSON), else the body as bytes; null after a failure.
    const Value& result() const;
    bool parseJson() const { return m_parseJson; }
    void setParseJson(bool parseJson) { m_parseJson = parseJson; }
    // First byte asked for by the Range header of a GET.
    int64_t bytesOffset() const { return m_bytesOffset; }
    void setBytesOffset(int64_t offset) { m_bytesOffset = offset; }
    // Length the reply announced, -1 when it announced none.
    int64_t expectedLength() const { return m_expectedLength; }
    int64_t receivedLength() const { return m_receivedLength; }
    // Share of the body sent (POST upload) or received, 0 to 1.
    float progress() const { return m_progress; }
    // Seconds summed over the intervals measured at rate updates.
    float elapsed() const { return m_elapsed; }
    float transferRate() const { return m_transferRate; }
    // "B", "K" or "M" (per second).
    const std::string& rateUnit() const { return m_rateUnit; }
    // Runs after a successful finish, after the delegate's message.
    void setCompletionBlock(CompletionBlock block) { m_completionBlock = std::move(block); }
    bool postMethod() const { return m_postMethod; }
    void setPostMethod(bool postMethod) { m_postMethod = postMethod; }
    const std::shared_ptr<URLConnection>& conn() const { return m_conn; }
    int64_t byteMargin() const { return m_byteMargin; }
    uint64_t tick() const { return m_tick; }
    bool isMultipart() const { return m_multipart; }

    // Stores the value under the field name, replacing an earlier one. A null value is
    // nil here and is ignored.
    void addParam(const Value& value, const std::string& field);
    // Compresses the image to JPEG at quality 0.1 now and stores the bytes; the body
    // becomes multipart. An image that cannot be compressed is not added.
    void addPostImage(const std::shared_ptr<UIImage>& image, const std::string& field);
    // Sets a header on the URL request, replacing one of the same name.
    void addValue(const std::string& value, std::string_view headerField);

    // Builds and starts the exchange; returns mark().
    int32_t start();
    // Clears the delegate, then cancels the connection: nothing reaches the former
    // delegate afterwards.
    void cancel();

    // Appends one pair, encoded, to the URL's query.
    void addGetParam(const Value& value, const std::string& field);
    // Stores each name=value piece of a "&"-joined text as a field; a piece without
    // "=" is skipped.
    void addUrlParamString(std::string_view pairs);
    // Stores the file's bytes under the field name, to be sent as a file part named
    // after the file's last path component; the body becomes multipart. A file that
    // cannot be read is not added.
    void addPostFile(const std::filesystem::path& path, const std::string& field);
    // Removes the field; the body stays multipart only while a file or an image is left.
    void removeField(const std::string& field);

    // The time-out, in seconds, of every exchange started afterwards (60 at first).
    static void setRequestTimeout(double seconds);
    static float requestTimeout();
    // A difference of monotonic clock readings (nanosecond ticks) in seconds.
    static double machTimeToSecs(uint64_t ticks);
    // Tests: the source of the boundary's two random numbers; empty restores the default.
    static void setRandomSource(RandomSource source);

    // URLConnectionDelegate
    void didReceiveResponse(URLConnection&, const URLResponse&) override;
    void didReceiveData(URLConnection&, const Value::Bytes&) override;
    void didSendBodyData(URLConnection&, int64_t, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void didFailWithError(URLConnection&, const Error&) override;

    OVHTTPRequest() = default;

  private:
    void buildup();
    void buildGet();
    Value::Bytes formBody() const;
    Value::Bytes multipartBody(const std::string& boundary) const;
    void setBuiltHeader(std::string value, std::string_view field);
    void updateRate(double seconds);
    uint64_t now() const;

    URLRequest m_request;
    Value m_requestFields = Value::object();
    Value m_requestImages = Value::object();
    int32_t m_mark = 0;
    std::weak_ptr<OVHTTPRequestDelegate> m_delegate;
    std::string m_URL;
    std::optional<Value::Bytes> m_data;
    // Without JSON decoding the result is a copy of the body, made only when someone
    // asks for it (most receivers read data()); it is made before the body changes.
    mutable Value m_result;
    mutable bool m_resultIsBody = false;
    void keepResult();
    bool m_parseJson = false;
    int64_t m_bytesOffset = 0;
    int64_t m_expectedLength = -1;
    int64_t m_receivedLength = 0;
    float m_progress = 0;
    float m_elapsed = 0;
    float m_transferRate = 0;
    std::string m_rateUnit = "B";
    CompletionBlock m_completionBlock;
    bool m_postMethod = false;
    std::shared_ptr<URLConnection> m_conn;
    int64_t m_byteMargin = 0;
    uint64_t m_tick = 0;
    bool m_multipart = false;
    // Headers the builder set on the URL request, taken off again before the next
    // build so a GET never carries a POST's length.
    std::vector<std::pair<std::string, std::string>> m_builtHeaders;
};
