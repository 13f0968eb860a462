#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace standin_test {

// Header names compare without regard to case, as HTTP has them.
struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::multimap<std::string, std::string, HeaderNameLess>;

struct HttpReply {
    int status = 0;
    std::string body;
    HttpHeaders headers;

    // The first value of the header, empty when it is absent.
    std::string header(const std::string& name) const;
};

// What one request came to: an answer, or the reason there was none.
class HttpResult {
  public:
    enum class Failure {
        None,
        Connection,  // nothing listens, or the connection could not be made
        Certificate, // the server's certificate was not trusted
        Transfer,    // the exchange broke off (closed early, timed out, malformed)
    };

    HttpResult(HttpReply reply) : m_reply(std::move(reply)) {}
    HttpResult(Failure failure, std::string text) : m_failure(failure), m_failureText(std::move(text)) {}

    explicit operator bool() const { return m_reply.has_value(); }
    const HttpReply* operator->() const { return &*m_reply; }
    const HttpReply& operator*() const { return *m_reply; }
    Failure failure() const { return m_failure; }
    const std::string& failureText() const { return m_failureText; }

  private:
    std::optional<HttpReply> m_reply;
    Failure m_failure = Failure::None;
    std::string m_failureText;
};

// HttpTestClient is a small blocking HTTP/1.1 client for the stand-in server's own tests,
// which speak to the server as a bare peer would and look at status lines, headers and
// bodies as they arrive. A client keeps its connection open between requests. A secure
// client checks the server's certificate, against the given authority or, when none is
// given, the system's trusted store.
//
// Only this class's source includes the HTTP library, so the many tests that use it do
// not each compile it.
class HttpTestClient {
  public:
    HttpTestClient(const std::string& host, int port);
    static HttpTestClient secure(const std::string& host, int port,
                                 const std::filesystem::path& authority = {});
    ~HttpTestClient();
    HttpTestClient(HttpTestClient&&) noexcept;
    HttpTestClient& operator=(HttpTestClient&&) noexcept;

    void setConnectionTimeout(std::chrono::seconds timeout);
    void setReadTimeout(std::chrono::seconds timeout);

    HttpResult get(const std::string& target, const HttpHeaders& headers = {});
    HttpResult post(const std::string& target, const std::string& body, const std::string& contentType);
    HttpResult post(const std::string& target, const HttpHeaders& headers, const std::string& body,
                    const std::string& contentType);

  private:
    struct Connection;
    explicit HttpTestClient(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

} // namespace standin_test
