#include "Platform/Net/CurlTransfer.h"

#include "Platform/Core/Settings.h"
#include "Platform/Net/CurlGlobal.h"
#include "Platform/Net/HTTPCookieStorage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <strings.h>
#include <utility>

namespace {

// Redirects stay on the web: a server must not be able to send us to a local file or
// another protocol.
constexpr const char* AllowedProtocols = "http,https";
constexpr long MaxRedirects = 10;
// The platform's code for a redirect loop; Error names only the codes it needs itself.
constexpr int64_t HTTPTooManyRedirects = -1007;

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

int64_t announcedLength(const URLResponse& head) {
    // A chunked body has no length, whatever a Content-Length field may claim.
    if (auto encoding = head.valueForHTTPHeaderField("Transfer-Encoding"); encoding && !encoding->empty())
        return -1;
    auto field = head.valueForHTTPHeaderField("Content-Length");
    if (!field)
        return -1;
    auto text = trim(*field);
    int64_t length = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || length < 0)
        return -1;
    return length;
}

// Two Content-Length fields (or one with a list) that disagree leave the body's end
// unknown: taking either one could cut the body short or run into the next reply.
bool lengthsConflict(const URLResponse& head) {
    std::optional<std::string_view> first;
    for (const auto& [name, value] : head.headerFields) {
        if (strcasecmp(name.c_str(), "Content-Length") != 0)
            continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            auto item = trim(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (first && *first != item)
                return true;
            first = item;
        }
    }
    return false;
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

Error urlErrorFromCurl(CURLcode code, std::string_view detail, std::string_view url) {
    int64_t urlCode = Error::Unknown;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        urlCode = Error::UnsupportedURL;
        break;
    case CURLE_URL_MALFORMAT:
        urlCode = Error::BadURL;
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        urlCode = Error::CannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        urlCode = Error::CannotConnectToHost;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        urlCode = Error::TimedOut;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        urlCode = Error::NetworkConnectionLost;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_RANGE_ERROR:
        urlCode = Error::BadServerResponse;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        urlCode = HTTPTooManyRedirects;
        break;
    case CURLE_BAD_CONTENT_ENCODING:
        urlCode = Error::CannotDecodeContentData;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        urlCode = Error::ServerCertificateUntrusted;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        urlCode = Error::SecureConnectionFailed;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        urlCode = Error::Cancelled;
        break;
    default:
        break;
    }
    Error error(Error::URLDomain, urlCode, detail.empty() ? curl_easy_strerror(code) : std::string(detail));
    error.userInfo.set("NSErrorFailingURLStringKey", Value(url));
    error.userInfo.set("CurlCode", Value(static_cast<int>(code)));
    return error;
}

CurlTransfer::CurlTransfer(const URLRequest& request, Sink sink)
    : m_url(request.url), m_sink(std::move(sink)) {
    if (!m_easy) {
        m_setupError = Error(Error::URLDomain, Error::Unknown, "cannot create a transfer");
        return;
    }
    configure(request);
}

CurlTransfer::~CurlTransfer() {
    // The handle stops and goes before the header list it points to.
    m_easy.reset();
    curl_slist_free_all(m_headers);
}

void CurlTransfer::configure(const URLRequest& request) {
    if (m_url.empty()) {
        m_setupError = Error(Error::URLDomain, Error::BadURL, "no address");
        return;
    }
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    // A request that starts encrypted never goes on in the clear.
    const bool secure = m_url.size() >= 6 && strncasecmp(m_url.c_str(), "https:", 6) == 0;
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : AllowedProtocols);
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, MaxRedirects);
    // The loopback never goes through a proxy taken from the environment.
    curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The time-out is an idle time: connecting may take that long, and afterwards a
    // transfer fails once no byte has come or gone for that long (the progress
    // callback looks). A long upload or download that keeps moving goes on.
    if (request.timeoutInterval > 0) {
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max(1.0, request.timeoutInterval * 1000.0)));
        m_idleLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(request.timeoutInterval));
        m_lastMoved = std::chrono::steady_clock::now();
    }
    m_maxBodyBytes = Settings::shared().maxResponseBodyBytes();

    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caBundle =
        request.caBundlePath.empty() ? Settings::shared().caBundlePath() : request.caBundlePath;
    if (!caBundle.empty()) {
        // A bundle of our own replaces the system's authorities instead of adding to them.
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr);
    }

    HTTPCookieStorage::shared().attach(m_easy);

    for (const auto& [name, value] : request.headerFields) {
        // A line break would let a value start a header or a body of its own.
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
            name.find(':') != std::string::npos) {
            m_setupError = Error(Error::URLDomain, Error::BadURL, "unusable header field " + name);
            return;
        }
        // curl announces the body's length itself, and announces none when a redirect
        // turns the request into a GET without its body: a length given here would go
        // along with that GET, and its server would wait for a body that never comes.
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        // curl drops a header written "Name:" and sends an empty one written "Name;".
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        m_headers = curl_slist_append(m_headers, line.c_str());
    }
    // Without this curl holds back a larger body for a second waiting for "100 Continue".
    if (!request.valueForHTTPHeaderField("Expect"))
        m_headers = curl_slist_append(m_headers, "Expect:");
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);

    m_body = request.httpBody;
    static const char empty[] = "";
    const char* body = m_body.empty() ? empty : reinterpret_cast<const char*>(m_body.data());
    if (request.httpMethod == "GET") {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    } else if (request.httpMethod == "HEAD") {
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.httpMethod == "POST" || !m_body.empty()) {
            curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
            curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, body);
        }
        if (request.httpMethod != "POST")
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, request.httpMethod.c_str());
        m_reportsUpload = m_sink.upload && !m_body.empty();
    }
    if (m_reportsUpload || m_idleLimit) {
        curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    }

    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
}

Error CurlTransfer::errorFor(CURLcode code) const {
    if (m_idledOut) {
        auto seconds = std::chrono::duration<double>(*m_idleLimit).count();
        char detail[96];
        std::snprintf(detail, sizeof detail, "nothing came or went for %g seconds", seconds);
        return urlErrorFromCurl(CURLE_OPERATION_TIMEDOUT, detail, m_url);
    }
    if (m_conflictingLengths) {
        Error error(Error::URLDomain, Error::BadServerResponse, "the reply announces two different lengths");
        error.userInfo.set("NSErrorFailingURLStringKey", Value(m_url));
        return error;
    }
    if (m_bodyTooLarge) {
        Error error(Error::URLDomain, Error::DataLengthExceedsMaximum,
                    "the reply is longer than " + std::to_string(m_maxBodyBytes) + " bytes");
        error.userInfo.set("NSErrorFailingURLStringKey", Value(m_url));
        return error;
    }
    return urlErrorFromCurl(code, m_errorBuffer, m_url);
}

size_t CurlTransfer::onHeader(char* buffer, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    transfer.m_headBytes += static_cast<int64_t>(size * count);
    transfer.headerLine(std::string_view(buffer, size * count));
    // A short count makes curl stop the transfer.
    return transfer.m_conflictingLengths ? 0 : size * count;
}

size_t CurlTransfer::onBody(char* buffer, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    // Receivers keep the body in memory: past the limit the transfer ends with an
    // error (a short count makes curl stop) instead of growing without bound.
    transfer.m_bodyBytes += static_cast<int64_t>(size * count);
    if (transfer.m_bodyBytes > transfer.m_maxBodyBytes) {
        transfer.m_bodyTooLarge = true;
        return 0;
    }
    if (transfer.m_sink.data && size * count > 0)
        transfer.m_sink.data(reinterpret_cast<const uint8_t*>(buffer), size * count);
    return size * count;
}

int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                             curl_off_t uploaded) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    if (transfer.m_reportsUpload && uploaded > transfer.m_uploaded) {
        transfer.m_uploaded = uploaded;
        int64_t total = uploadTotal > 0 ? uploadTotal : static_cast<int64_t>(transfer.m_body.size());
        transfer.m_sink.upload(uploaded, total);
    }
    // Non-zero makes curl stop the transfer.
    return transfer.stillMoving(downloaded + uploaded) ? 0 : 1;
}

bool CurlTransfer::stillMoving(int64_t moved) {
    if (!m_idleLimit)
        return true;
    // curl calls back each time it runs the transfer, which is at least whenever bytes
    // come or go; between those the driver runs it once more when the time-out falls due.
    auto now = std::chrono::steady_clock::now();
    moved += m_headBytes;
    if (moved != m_moved) {
        m_moved = moved;
        m_lastMoved = now;
    } else if (now - m_lastMoved >= *m_idleLimit) {
        m_idledOut = true;
        return false;
    }
    m_easy.checkAt(m_lastMoved + *m_idleLimit);
    return true;
}

void CurlTransfer::headerLine(std::string_view raw) {
    auto line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        m_inHead = true;
        m_head = URLResponse{};
        // Room for a usual head's lines at once, instead of growing line by line.
        m_head.headerFields.reserve(8);
        m_bodyBytes = 0;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            auto status = line.substr(space + 1, 3);
            std::from_chars(status.data(), status.data() + status.size(), m_head.statusCode);
        }
        return;
    }
    // Trailers after a chunked body arrive here too; they belong to no head.
    if (!m_inHead)
        return;
    if (line.empty()) {
        m_inHead = false;
        headEnded();
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !m_head.headerFields.empty()) {
        m_head.headerFields.back().second.append(" ").append(trim(line));
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    m_head.headerFields.emplace_back(std::string(trim(line.substr(0, colon))),
                                     std::string(trim(line.substr(colon + 1))));
}

void CurlTransfer::headEnded() {
    // An interim reply ("100 Continue") is followed by the real one.
    if (m_head.statusCode >= 100 && m_head.statusCode < 200)
        return;
    m_head.expectedContentLength = announcedLength(m_head);
    if (m_head.expectedContentLength >= 0 && lengthsConflict(m_head)) {
        m_conflictingLengths = true;
        return;
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_head.url = effective;
    else
        m_head.url = m_url;
    // The head is handed on whole: a later head (after a redirect) starts afresh.
    if (m_sink.response)
        m_sink.response(std::move(m_head));
}
