#include "StandInServer/StandInServer.h"

#include "StandInServer/StandInConnectionGuard.h"
#include "StandInServer/StandInHttpServer.h"

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

// MARK: - How every connection is served

namespace {

// Whether the request declares a body longer than the limit: it is refused before it is read.
bool declaresTooLong(const httplib::Request& request, size_t limit) {
    std::string length = request.get_header_value("Content-Length");
    unsigned long long declared = 0;
    auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), declared);
    return error == std::errc::result_out_of_range ||
           (error == std::errc() && end == length.data() + length.size() && declared > limit);
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void StandInServer::refuse(httplib::Response& response, int status, const std::string& why) {
    // The body may not have been read, so the connection cannot carry another request.
    response.set_header("Connection", "close");
    answerJson(response, {{"error", why}}, status);
}

void StandInServer::configure(httplib::Server& server, int& listeningSocket) {
    // The plain server brings its own workers.
    if (&server != static_cast<httplib::Server*>(m_api.get()))
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_payload_max_length(kPayloadLimit);
    server.set_keep_alive_timeout(1);
    // A client keeps its connection for as many requests as it likes, as a production
    // server lets it; closing after every few requests made each client connect again.
    server.set_keep_alive_max_count(1000);
    // Answers go out at once: the library writes an answer's head and body apart, and
    // with Nagle's algorithm the body would wait for the client's delayed ACK (some
    // 40 ms on every reused connection). Accepted sockets inherit the option.
    server.set_socket_options([&listeningSocket](socket_t socket) {
        httplib::default_socket_options(socket);
        int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listeningSocket = socket;
    });
    // A failure inside a handler is a plain 500: its text stays in the server.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain;charset=UTF-8");
        });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        m_guard->answered(request.local_port, request.remote_port);
        if (response.get_header_value("Connection") == "close")
            StandInConnectionGuard::abort(request.local_port, request.remote_port);
    });
    // A client that waits for leave to send its body is told at once that it is too long.
    server.set_expect_100_continue_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!declaresTooLong(request, kPayloadLimit))
            return 100;
        refuse(response, 413, "the body is too large");
        return 413;
    });
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        using Result = httplib::Server::HandlerResponse;
        // A body must be framed one way only: two lengths, or a length beside chunked
        // encoding, would let a proxy and this server read different requests.
        std::set<std::string> lengths;
        for (size_t i = 0; i < request.get_header_value_count("Content-Length"); ++i)
            lengths.insert(request.get_header_value("Content-Length", i));
        size_t encodings = request.get_header_value_count("Transfer-Encoding");
        if (lengths.size() > 1 || (!lengths.empty() && encodings > 0) || encodings > 1 ||
            (encodings == 1 && lowercase(request.get_header_value("Transfer-Encoding")) != "chunked")) {
            refuse(response, 400, "ambiguous body length");
            return Result::Handled;
        }
        // Only POST routes read a body, and only they limit its size.
        bool body = encodings > 0 || (!lengths.empty() && *lengths.begin() != "0");
        if (body && request.method != "POST") {
            refuse(response, 400, "a body is only accepted with POST");
            return Result::Handled;
        }
        if (declaresTooLong(request, kPayloadLimit)) {
            refuse(response, 413, "the body is too large");
            return Result::Handled;
        }
        std::string type = request.get_header_value("Content-Type");
        if (type.starts_with("multipart/form-data") ||
            type.starts_with("application/x-www-form-urlencoded")) {
            auto& mutableRequest = const_cast<httplib::Request&>(request);
            mutableRequest.headers.erase("Content-Type");
            mutableRequest.headers.emplace(kContentTypeHeader, type);
        }
        return Result::Unhandled;
    });
}

void StandInServer::addPost(httplib::Server& server, const std::string& pattern,
                            std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    // A body is read here, under the server's limit whatever its transfer encoding (the
    // library limits only a declared length).
    server.Post(pattern, [handler](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        bool complete = reader([&](const char* data, size_t size) {
            if (size > kPayloadLimit - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, size);
            return true;
        });
        if (!complete)
            return refuse(response, tooLarge ? 413 : 400,
                          tooLarge ? "the body is too large" : "incomplete body");
        const_cast<httplib::Request&>(request).body = std::move(body);
        handler(request, response);
    });
    // A POST without a body reaches the plain handler.
    server.Post(pattern, handler);
}
