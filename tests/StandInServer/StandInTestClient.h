/*
 * Percent-encodes form fields, posts them to a server running in the test's own process and parses
 * the replies. ServerTest starts a fresh server and client before the test body. A request goes
 * from call() or post() through formBody() and percentEncode() to the client, and its result comes
 * back through toAnswer() as an Answer. A token from login() or demoToken() has to be fetched
 * first for call() to have something to send.
 */
#pragma once

#include "StandInServer/StandInServer.h"
#include "tests/StandInServer/HttpTestClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Helpers for the stand-in server's own tests: a server with a captured console, and a
// plain HTTP client that sends forms percent-encoded as the application does.
namespace standin_test {

inline std::string percentEncode(const std::string& text) {
    std::string out;
    // The byte is taken as unsigned so that one above 0x7F prints as two hex digits instead of a
    // sign-extended number: "é" in UTF-8 becomes %C3%A9, and a space becomes %20, not "+".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for "%", two hex digits and the closing null.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

inline std::string formBody(const StandInFields& fields) {
    std::string body;
    for (auto& [name, value] : fields) {
        if (!body.empty())
            body += "&";
        body += percentEncode(name) + "=" + percentEncode(value);
    }
    return body;
}

struct Answer {
    int status = 0;
    std::string body;
    StandInJson json;
    // A reply object without "code" gives -999, so it can't pass for the success value 0.
    int code() const { return json.value("code", -999); }
    std::string msg() const { return json.value("msg", ""); }
    const StandInJson& data() const { return json.at("data"); }
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override { start(StandInOptions{}); }

    void start(StandInOptions options) {
        // A test may call start() again with options of its own. The old server goes first, so the
        // two don't run side by side; lines already captured stay in `console`.
        server.reset();
        options.console = [this](const std::string& line) { console.push_back(line); };
        // These tests inspect what arrived.
        options.recordRequests = true;
        server = std::make_unique<StandInServer>(options);
        client = std::make_unique<HttpTestClient>("127.0.0.1", server->port());
        client->setConnectionTimeout(std::chrono::seconds(5));
        client->setReadTimeout(std::chrono::seconds(10));
    }

    Answer post(const std::string& path, const StandInFields& fields, HttpHeaders headers = {}) {
        auto result =
            client->post("/api/" + path, headers, formBody(fields), "application/x-www-form-urlencoded");
        return toAnswer(result);
    }

    Answer get(const std::string& target) { return toAnswer(client->get(target)); }

    static Answer toAnswer(const HttpResult& result) {
        Answer answer;
        if (!result) {
            ADD_FAILURE() << "no answer: " << result.failureText();
            return answer;
        }
        answer.status = result->status;
        answer.body = result->body;
        // The last argument turns parse exceptions off, so a reply that isn't JSON still comes
        // back with its status and body for the test to look at.
        answer.json = StandInJson::parse(result->body, nullptr, false);
        return answer;
    }

    std::string login(const std::string& phoneNo, const std::string& password,
                      const std::string& regId = "") {
        Answer answer = post("user/login", {{"phoneNo", phoneNo}, {"password", password}, {"regId", regId}});
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function
        // that returns a value.
        EXPECT_EQ(answer.code(), 0) << answer.body;
        return answer.json["data"].value("token", "");
    }

    std::string demoToken(const std::string& regId = "") {
        auto demo = server->demoAccount();
        return login(demo.phoneNo, demo.password, regId);
    }

    // Posts with the token added last, as the request base does.
    Answer call(const std::string& path, const std::string& token, StandInFields fields = {}) {
        // `fields` is the function's own copy, so the caller's list doesn't grow a token.
        fields.emplace_back("token", token);
        return post(path, fields);
    }

    int64_t demoBalance() {
        return server->application().balanceFen(server->demoAccount().phoneNo).value_or(-1);
    }

    // Declared before `server` so that it is destroyed after it: the server's console callback
    // writes here.
    std::vector<std::string> console;
    std::unique_ptr<StandInServer> server;
    std::unique_ptr<HttpTestClient> client;
};

} // namespace standin_test
