/*
 * Carries test requests through a cpp-httplib client and hands the outcome back in the test
 * client's own types. The two post overloads end in one library call, and get makes the other;
 * request headers pass through toLibrary on the way out and the result passes through fromLibrary
 * on the way back. The library client lives in Connection, so the timeouts set on it hold for
 * later requests by the same HttpTestClient.
 */
#include "tests/StandInServer/HttpTestClient.h"

#include <httplib.h>

#include <strings.h>

namespace standin_test {

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string HttpReply::header(const std::string& name) const {
    // Lookup goes through HeaderNameLess, so "content-type" finds an entry stored as
    // "Content-Type".
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

struct HttpTestClient::Connection {
    explicit Connection(const std::string& schemeHostPort) : client(schemeHostPort) {}
    httplib::Client client;
};

namespace {

std::string hostPort(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

httplib::Headers toLibrary(const HttpHeaders& headers) {
    // Both containers are multimaps, so a name given twice is sent twice.
    return httplib::Headers(headers.begin(), headers.end());
}

HttpResult fromLibrary(const httplib::Result& result) {
    if (!result) {
        // Transfer is the fallback: an error that matches neither case below, a read timeout for
        // instance, stays Transfer.
        HttpResult::Failure failure = HttpResult::Failure::Transfer;
        if (result.error() == httplib::Error::Connection)
            failure = HttpResult::Failure::Connection;
        else if (result.error() == httplib::Error::SSLServerVerification)
            failure = HttpResult::Failure::Certificate;
        return HttpResult(failure, httplib::to_string(result.error()));
    }
    HttpReply reply;
    // A 404 or 500 still becomes a reply, since the server did answer. Tests have to check the
    // status as well as the result itself.
    reply.status = result->status;
    reply.body = result->body;
    reply.headers.insert(result->headers.begin(), result->headers.end());
    return reply;
}

} // namespace

HttpTestClient::HttpTestClient(const std::string& host, int port)
    : m_connection(std::make_unique<Connection>("http://" + hostPort(host, port))) {}

HttpTestClient::HttpTestClient(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

HttpTestClient HttpTestClient::secure(const std::string& host, int port,
                                      const std::filesystem::path& authority) {
    auto connection = std::make_unique<Connection>("https://" + hostPort(host, port));
    if (!authority.empty())
        connection->client.set_ca_cert_path(authority.c_str());
    connection->client.enable_server_certificate_verification(true);
    return HttpTestClient(std::move(connection));
}

// These are defaulted here because unique_ptr needs the complete Connection to delete it, and the
// header only declares that type. A moved-from client holds no connection and must not send
// requests until it is assigned again.
HttpTestClient::~HttpTestClient() = default;
HttpTestClient::HttpTestClient(HttpTestClient&&) noexcept = default;
HttpTestClient& HttpTestClient::operator=(HttpTestClient&&) noexcept = default;

void HttpTestClient::setConnectionTimeout(std::chrono::seconds timeout) {
    m_connection->client.set_connection_timeout(timeout);
}

void HttpTestClient::setReadTimeout(std::chrono::seconds timeout) {
    m_connection->client.set_read_timeout(timeout);
}

HttpResult HttpTestClient::get(const std::string& target, const HttpHeaders& headers) {
    return fromLibrary(m_connection->client.Get(target, toLibrary(headers)));
}

HttpResult HttpTestClient::post(const std::string& target, const std::string& body,
                                const std::string& contentType) {
    return post(target, {}, body, contentType);
}

HttpResult HttpTestClient::post(const std::string& target, const HttpHeaders& headers,
                                const std::string& body, const std::string& contentType) {
    return fromLibrary(m_connection->client.Post(target, toLibrary(headers), body, contentType));
}

} // namespace standin_test
