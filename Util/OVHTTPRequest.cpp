/*
 * Turns stored fields into a GET address or a POST body, sends it over a URLConnection and turns
 * the connection's callbacks into a body, a result and counters. The setters only store; start()
 * calls buildup(), which writes the final address, headers and body into m_request before the
 * connection is created from it. Each callback first compares its connection with m_conn, so a
 * late message from a replaced connection is dropped. The reply gathers in m_data, and the finish
 * either decodes it as JSON or leaves result() to copy it on demand. Callbacks that notify the
 * delegate hold a reference to the exchange, since a receiver may release it.
 */
#include "Util/OVHTTPRequest.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Net/URLEncoding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace {

constexpr float DefaultRequestTimeout = 60.0f;
float classTimeout = DefaultRequestTimeout;

// Holds an empty function until setRandomSource() fills it, and nextRandom() takes emptiness as
// the sign to use its own engine. As a function-local static it is constructed on first use.
OVHTTPRequest::RandomSource& randomSource() {
    static OVHTTPRequest::RandomSource source;
    return source;
}

uint32_t nextRandom() {
    if (auto& source = randomSource())
        return source();
    // Seeded once, on the first draw without a replacement source; later draws continue the same
    // sequence.
    static std::mt19937 engine{std::random_device{}()};
    return static_cast<uint32_t>(engine());
}

void append(Value::Bytes& body, std::string_view text) {
    body.insert(body.end(), text.begin(), text.end());
}

void append(Value::Bytes& body, const Value::Bytes& bytes) {
    body.insert(body.end(), bytes.begin(), bytes.end());
}

// A field stored by addPostFile.
bool isFile(const Value& value) {
    // The shape alone decides: a dictionary with bytes under "value" and text under "filename"
    // counts as a file, even if it was put there through requestFields().
    return value.get("value").isBytes() && value.get("filename").isString();
}

} // namespace

std::shared_ptr<OVHTTPRequest> OVHTTPRequest::create() {
    return std::make_shared<OVHTTPRequest>();
}

std::shared_ptr<OVHTTPRequest> OVHTTPRequest::create(std::weak_ptr<OVHTTPRequestDelegate> delegate) {
    auto request = create();
    request->setDelegate(std::move(delegate));
    return request;
}

void OVHTTPRequest::setRequestTimeout(double seconds) {
    // A function-local static, so the object with the restoring lambda is constructed once, at the
    // first call, however often the time-out changes.
    static const SharedState::Reset reset([] { setRequestTimeout(DefaultRequestTimeout); });
    classTimeout = static_cast<float>(seconds);
}
float OVHTTPRequest::requestTimeout() {
    return classTimeout;
}
double OVHTTPRequest::machTimeToSecs(uint64_t ticks) {
    // The run loop's clock counts nanoseconds, so the time base is 1/1.
    constexpr uint64_t numerator = 1, denominator = 1;
    // Undoes the scaling done by now(): 1500000000 ticks give 1.5 seconds.
    return static_cast<double>(ticks) * numerator / denominator / 1e9;
}
void OVHTTPRequest::setRandomSource(RandomSource source) {
    static const SharedState::Reset reset([] { setRandomSource({}); });
    randomSource() = std::move(source);
}

uint64_t OVHTTPRequest::now() const {
    return static_cast<uint64_t>(std::llround(RunLoop::main().now() * 1e9));
}

void OVHTTPRequest::setURL(const std::string& url) {
    if (url == m_URL)
        return;
    m_URL = url;
    m_request.url = url;
}

void OVHTTPRequest::addParam(const Value& value, const std::string& field) {
    if (value.isNull())
        return;
    m_requestFields.set(field, value);
}

void OVHTTPRequest::addPostImage(const std::shared_ptr<UIImage>& image, const std::string& field) {
    if (!image)
        return;
    Error error;
    auto jpeg = image->jpegData(0.1f, &error);
    if (!jpeg) {
        Log::warning("http request: an image could not be compressed and is left out: " +
                     error.localizedDescription());
        return;
    }
    // Reached only with JPEG bytes in hand, so a failed compression leaves both the stored images
    // and the choice of body format as they were.
    m_requestImages.set(field, Value::bytes(std::move(*jpeg)));
    m_multipart = true;
}

void OVHTTPRequest::addValue(const std::string& value, std::string_view headerField) {
    m_request.setValue(value, headerField);
}

void OVHTTPRequest::addGetParam(const Value& value, const std::string& field) {
    std::string url = m_request.url;
    // The "&" follows even a fresh "?": adding a=1 to "/p" gives "/p?&a=1", and adding b=2 then
    // gives "/p?&a=1&b=2".
    if (url.find('?') == std::string::npos)
        url += "?";
    url += '&';
    appendFormPair(url, field, value.description());
    setURL(url);
}

void OVHTTPRequest::addUrlParamString(std::string_view pairs) {
    while (!pairs.empty()) {
        auto end = pairs.find('&');
        auto piece = pairs.substr(0, end);
        // Splits at the first "=" only: "a=1&b&c=2=3" stores a as "1", skips b and stores c as
        // "2=3". An empty piece, as between two "&", has no "=" and is skipped too.
        auto equals = piece.find('=');
        if (equals != std::string_view::npos)
            m_requestFields.set(std::string(piece.substr(0, equals)), Value(piece.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        pairs.remove_prefix(end + 1);
    }
}

void OVHTTPRequest::addPostFile(const std::filesystem::path& path, const std::string& field) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::warning("http request: a file to send cannot be read and is left out");
        return;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Value::Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Value entry = Value::object();
    entry.set("value", Value::bytes(std::move(bytes)));
    entry.set("filename", Value(path.filename().string()));
    m_requestFields.set(field, std::move(entry));
    m_multipart = true;
}

void OVHTTPRequest::removeField(const std::string& field) {
    m_requestFields.remove(field);
    // Worked out afresh from what is left, because the removed field may have been the only file
    // or one of several.
    bool hasFile = m_requestImages.count() > 0;
    for (const auto& item : m_requestFields.json().items())
        hasFile = hasFile || isFile(Value(item.value()));
    m_multipart = hasFile;
}

int32_t OVHTTPRequest::nextMark() {
    static int32_t last = 0;
    // Tested before adding, since overflowing a signed integer is undefined. The restart at 1
    // keeps 0 free to mean "not started yet" in start().
    last = last == std::numeric_limits<int32_t>::max() ? 1 : last + 1;
    return last;
}

int32_t OVHTTPRequest::start() {
    auto self = shared_from_this();
    // Two connections must never feed one buffer: a running one is stopped first.
    if (auto running = std::move(m_conn))
        running->cancel();

    // Given once, so a restarted exchange keeps its number.
    if (m_mark == 0)
        m_mark = nextMark();
    // The first rate interval is measured from here. The counters start again, while the previous
    // body and result stay readable until the new reply replaces them.
    m_tick = now();
    m_receivedLength = 0;
    m_progress = 0;
    m_byteMargin = 0;
    m_elapsed = 0;

    buildup();
    // Read at each start, so a later setRequestTimeout() does not reach a connection already
    // created.
    m_request.timeoutInterval = classTimeout;

    // m_conn is set before the connection starts, so a callback made from within start() already
    // passes the identity check.
    m_conn = URLConnection::create(m_request, self);
    m_conn->start();
    if (auto delegate = m_delegate.lock())
        delegate->requestDidStartLoading(*this);
    return m_mark;
}

void OVHTTPRequest::cancel() {
    m_delegate.reset();
    if (m_conn)
        m_conn->cancel();
}

void OVHTTPRequest::setBuiltHeader(std::string value, std::string_view field) {
    // The value is copied into the request first and moved into the record afterwards; the other
    // order would send an empty header.
    m_request.setValue(value, field);
    m_builtHeaders.emplace_back(std::string(field), std::move(value));
}

void OVHTTPRequest::buildup() {
    // A header an earlier build set (and nobody changed since) does not belong to this one.
    // (No structured binding here: clang 14, which builds the fuzz targets, cannot
    // capture one in a lambda.)
    for (const auto& built : m_builtHeaders) {
        const auto& field = built.first;
        if (m_request.valueForHTTPHeaderField(field) == built.second)
            std::erase_if(m_request.headerFields,
                          [&](const auto& header) { return sameHeaderName(header.first, field); });
    }
    m_builtHeaders.clear();

    if (!m_postMethod) {
        buildGet();
        return;
    }
    Value::Bytes body;
    if (m_multipart) {
        // Only a multipart body needs a boundary; a form post draws no random numbers.
        char boundaryText[32];
        // Drawn in two statements because the evaluation order of function arguments is
        // unspecified; a replaced source thus fills the halves in a fixed order. Draws of 1 and
        // 255 give "Boundary+00000001000000FF", 25 characters, which fits the buffer with its
        // terminator.
        uint32_t first = nextRandom();
        uint32_t second = nextRandom();
        std::snprintf(boundaryText, sizeof boundaryText, "Boundary+%08X%08X", first, second);
        std::string boundary = boundaryText;
        body = multipartBody(boundary);
        setBuiltHeader("multipart/form-data; boundary=" + boundary, "Content-Type");
    } else {
        body = formBody();
    }
    // The size has to be read before the body is moved into the request below.
    setBuiltHeader(std::to_string(body.size()), "Content-Length");
    m_request.httpMethod = "POST";
    m_request.httpBody = std::move(body);
}

void OVHTTPRequest::buildGet() {
    std::string url = m_URL;
    if (url.find('?') == std::string::npos)
        url += "?";
    // Each field below brings its own "&", so one at the end of the address is dropped: "/p?x=1&"
    // with a=2 becomes "/p?x=1&a=2".
    if (!url.empty() && url.back() == '&')
        url.pop_back();
    // Only the address as set is escaped here. The pairs are appended afterwards, already encoded,
    // and so do not pass through a second escaping.
    url = escapeURLText(url);
    for (const auto& item : m_requestFields.json().items()) {
        url += '&';
        appendFormPair(url, item.key(), Value::description(item.value()));
    }
    // The built address goes on the URL request only; URL() keeps the address as set,
    // so a second start does not append the pairs twice.
    m_request.url = url;
    m_request.httpMethod = "GET";
    // Drops the body an earlier POST start may have left on the same request.
    m_request.httpBody.clear();
    // Sent at offset 0 as well, as "bytes=0-", which asks for everything from the first byte on.
    setBuiltHeader("bytes=" + std::to_string(static_cast<uint64_t>(m_bytesOffset)) + "-", "Range");
}

Value::Bytes OVHTTPRequest::formBody() const {
    std::string body;
    for (const auto& field : m_requestFields.json().items()) {
        // Only the entries inside a dictionary are written; the field's own name is not. A field
        // "f" holding {a: 1, b: 2} gives "a=1&b=2", while a plain field adds nothing, so a caller
        // has to wrap plain values in a dictionary.
        if (!field.value().is_object())
            continue;
        // Two dictionaries' pairs are joined like any others, so neither runs into the other.
        for (const auto& entry : field.value().items()) {
            if (!body.empty())
                body += '&';
            appendFormPair(body, entry.key(), Value::description(entry.value()));
        }
    }
    return Value::Bytes(body.begin(), body.end());
}

Value::Bytes OVHTTPRequest::multipartBody(const std::string& boundary) const {
    Value::Bytes body;
    for (const auto& field : m_requestFields.json().items()) {
        Value value(field.value());
        append(body, "--" + boundary + "\r\n");
        // A file's bytes go in raw; other values go in as their text description, without
        // percent-encoding, because the boundary and not "&" separates the parts.
        if (isFile(value)) {
            append(body, "Content-Disposition: form-data; name=\"" + field.key() + "\"; filename=\"" +
                             *value.get("filename").str() + "\"\r\n");
            append(body, "Content-Type: application/octet-stream\r\n\r\n");
            append(body, value.get("value").bytesValue());
        } else {
            append(body, "Content-Disposition: form-data; name=\"" + field.key() + "\"\r\n\r\n");
            append(body, value.description());
        }
        append(body, "\r\n");
    }
    // Every image part carries the same name and file name; the key in m_requestImages only keeps
    // the stored images apart and is not sent.
    for (const auto& image : m_requestImages.json().items()) {
        append(body, "--" + boundary + "\r\n");
        append(body, "Content-Disposition: form-data; name=\"images\"; filename=\"image.jpg\"\r\n");
        append(body, "Content-Type:image/jpeg\r\n");
        append(body, "Content-Transfer-Encoding: binary\r\n\r\n");
        append(body, Value(image.value()).bytesValue());
        append(body, "\r\n");
    }
    // The two dashes after the boundary mark the end of a multipart body; with no fields and no
    // images this line is all of it.
    append(body, "--" + boundary + "--");
    return body;
}

const Value& OVHTTPRequest::result() const {
    // The flag is cleared before the copy, so later calls return the stored value without copying
    // the body again.
    if (m_resultIsBody) {
        m_resultIsBody = false;
        m_result = m_data ? Value::bytes(*m_data) : Value();
    }
    return m_result;
}

// Called for its side effect: it turns a pending body into a stored result before m_data is
// replaced or extended, so an earlier reply's result() survives the start of the next one.
void OVHTTPRequest::keepResult() {
    result();
}

void OVHTTPRequest::didReceiveResponse(URLConnection& connection, const URLResponse& response) {
    if (&connection != m_conn.get())
        return;
    keepResult();
    m_data = Value::Bytes{};
    m_expectedLength = response.expectedContentLength;
}

void OVHTTPRequest::didReceiveData(URLConnection& connection, const Value::Bytes& chunk) {
    if (&connection != m_conn.get())
        return;
    auto self = shared_from_this();
    keepResult();
    if (!m_data)
        m_data = Value::Bytes{};
    m_data->insert(m_data->end(), chunk.begin(), chunk.end());
    m_receivedLength += static_cast<int64_t>(chunk.size());
    m_byteMargin += static_cast<int64_t>(chunk.size());
    // With 2048 bytes announced and 512 received this is 0.25; without an announced length the
    // progress stays put until the finish sets it to 1.
    if (m_expectedLength != -1)
        m_progress = static_cast<float>(m_receivedLength) / static_cast<float>(m_expectedLength);
    uint64_t current = now();
    double seconds = machTimeToSecs(current - m_tick);
    // Chunks within a second of the last update only add to m_byteMargin. With chunks at 0.4 s and
    // 1.2 s, the second triggers one update covering both over 1.2 s.
    if (seconds >= 1.0) {
        m_elapsed += static_cast<float>(seconds);
        m_tick = current;
        updateRate(seconds);
    }
    if (auto delegate = m_delegate.lock())
        delegate->requestDidReceiveData(*this, chunk);
}

void OVHTTPRequest::updateRate(double seconds) {
    // 3145728 bytes in 2 seconds give 1.5 "M". The limits are exclusive, so exactly 1024 bytes per
    // second is still shown as 1024 "B".
    double rate = static_cast<double>(m_byteMargin) / seconds;
    if (rate > 1048576.0) {
        m_transferRate = static_cast<float>(rate / 1048576.0);
        m_rateUnit = "M";
    } else if (rate > 1024.0) {
        m_transferRate = static_cast<float>(rate / 1024.0);
        m_rateUnit = "K";
    } else {
        m_transferRate = static_cast<float>(rate);
        m_rateUnit = "B";
    }
    if (auto delegate = m_delegate.lock())
        delegate->requestDoesTransferRateUpdate(*this);
    // Cleared after the message, so a delegate can still read the interval's bytes through
    // byteMargin().
    m_byteMargin = 0;
}

void OVHTTPRequest::didSendBodyData(URLConnection& connection, int64_t, int64_t totalBytesWritten,
                                    int64_t totalBytesExpectedToWrite) {
    // The last test also prevents a division by zero. didReceiveData() writes the same m_progress,
    // so after the upload the value can start over for the reply.
    if (&connection != m_conn.get() || !m_postMethod || totalBytesExpectedToWrite <= 0)
        return;
    auto self = shared_from_this();
    m_progress = static_cast<float>(totalBytesWritten) / static_cast<float>(totalBytesExpectedToWrite);
    if (auto delegate = m_delegate.lock())
        delegate->requestDoesPostProgressUpdate(*this);
}

void OVHTTPRequest::connectionDidFinishLoading(URLConnection& connection) {
    if (&connection != m_conn.get())
        return;
    auto self = shared_from_this();
    // A reply without any body still finishes with empty bytes rather than with nothing, which is
    // what data() holds after a failure.
    if (!m_data)
        m_data = Value::Bytes{};
    if (m_parseJson) {
        auto parsed =
            Value::parse(std::string_view(reinterpret_cast<const char*>(m_data->data()), m_data->size()));
        m_result = parsed ? std::move(*parsed) : Value();
        m_resultIsBody = false;
    } else {
        m_resultIsBody = true;
    }
    if (auto delegate = m_delegate.lock())
        delegate->requestDidFinishLoading(*this, std::nullopt);
    if (m_completionBlock) {
        // A copy is run, so a block that calls setCompletionBlock() does not destroy the function
        // being executed.
        auto block = m_completionBlock;
        block(result());
    }
    // A delegate or block that started the exchange again owns the counters now.
    if (&connection != m_conn.get())
        return;
    m_progress = 1.0f;
    // With no bytes pending the rate becomes 0 "B", and a delegate still set receives this last
    // rate update after its finish message.
    m_byteMargin = 0;
    updateRate(1.0);
}

void OVHTTPRequest::didFailWithError(URLConnection& connection, const Error& error) {
    if (&connection != m_conn.get())
        return;
    auto self = shared_from_this();
    m_data.reset();
    m_result = Value();
    m_resultIsBody = false;
    if (auto delegate = m_delegate.lock())
        delegate->requestDidFinishLoading(*this, error);
}
