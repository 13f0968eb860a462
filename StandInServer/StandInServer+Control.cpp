/*
 * Lets a test read what arrived and steer the running server over HTTP: orders, clock, pushes,
 * faults and held answers. A call passes the secret check in guarded, then its route reads the
 * query or the JSON body, hands the work to a StandInServer method and answers in JSON. Input is
 * checked before anything is changed, with 400 for a malformed request and 404 where no matching
 * order or code is found. The routes are installed on m_api, which must exist by then.
 */
#include "StandInServer/StandInServer.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInHttpServer.h"

#include <httplib.h>

#include <cmath>

namespace {

// Control documents are a few levels deep; a deeper one is refused before anything
// copies or walks it recursively.
constexpr int kMaxJsonDepth = 32;
// A fault delays an answer by at most ten minutes, and the clock moves by at most a
// hundred years at a time.
constexpr long long kMaxDelayMs = 10 * 60 * 1000;
// Counts 366 days to every year, so a hundred years with their leap days fit. The result,
// 3,162,240,000 seconds, is too large for a 32-bit int, hence the LL on the first factor.
constexpr long long kMaxClockStep = 100LL * 366 * 24 * 3600;

// The request's JSON object (an empty body is an empty object); nullopt for anything
// else, including a document nested deeper than kMaxJsonDepth.
std::optional<StandInJson> jsonBody(const httplib::Request& request) {
    if (request.body.empty())
        return StandInJson::object();
    // Syntax errors and the depth check below both leave by exception and end as nullopt, so
    // callers see a single kind of failure.
    try {
        StandInJson json =
            StandInJson::parse(request.body, [](int depth, StandInJson::parse_event_t, StandInJson&) {
                // Throwing stops the parse at once; returning false would only discard the value
                // and go on through the rest of the document.
                if (depth > kMaxJsonDepth)
                    throw std::invalid_argument("too deep");
                return true;
            });
        // Arrays, strings and bare numbers are valid JSON but are refused, so the routes can look
        // up keys without checking the type first.
        if (json.is_object())
            return json;
    } catch (...) {
    }
    return std::nullopt;
}

// A whole number within [low, high] under the key, or nullopt.
std::optional<long long> integerIn(const StandInJson& json, const char* key, long long low, long long high) {
    auto it = json.find(key);
    // A number written with a fraction, such as 3.0, is not an integer here and is refused.
    if (it == json.end() || !it->is_number_integer())
        return std::nullopt;
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as long long would
    // be -1 and pass as a valid clock step. That branch does not look at low, so low must not be
    // above zero nor high below it, as in both calls here.
    if (it->is_number_unsigned() ? it->get<unsigned long long>() > static_cast<unsigned long long>(high)
                                 : it->get<long long>() < low || it->get<long long>() > high)
        return std::nullopt;
    return it->get<long long>();
}

StandInJson receivedJson(const ReceivedRequest& request) {
    StandInJson headers = StandInJson::object(), fields = StandInJson::object(), parts = StandInJson::array();
    // A header name that occurs twice shows the value met last, whereas a field below shows its
    // first.
    for (auto& [name, value] : request.headers)
        headers[name] = value;
    // A JSON object holds one value per key: for a=1&a=2 the answer shows "1".
    for (auto& [name, value] : request.fields)
        if (!fields.contains(name))
            fields[name] = value;
    for (auto& part : request.parts) {
        StandInJson partHeaders = StandInJson::object();
        for (auto& [name, value] : part.headers)
            partHeaders[name] = value;
        // A null filename means the part had none, which differs from an empty one. Bodies go out
        // as base64 because they may hold bytes that are not valid UTF-8, which a JSON string
        // cannot carry; size counts the bytes before encoding.
        parts.push_back({{"name", part.name},
                         {"filename", part.filename ? StandInJson(*part.filename) : StandInJson(nullptr)},
                         {"contentType", part.contentType},
                         {"headers", partHeaders},
                         {"rawHeaders", part.rawHeaders},
                         {"size", part.body.size()},
                         {"bodyBase64", StandInCrypto::base64Encode(part.body)}});
    }
    return {{"method", request.method},
            {"path", request.path},
            {"target", request.target},
            {"headers", headers},
            {"fields", fields},
            {"parts", parts},
            {"bodyBase64", StandInCrypto::base64Encode(request.body)}};
}

std::optional<OrderOutcome> outcomeNamed(const std::string& name) {
    if (name == "native")
        return OrderOutcome::NativeReport;
    if (name == "web")
        return OrderOutcome::WebReport;
    if (name == "failed")
        return OrderOutcome::Failed;
    return std::nullopt;
}

} // namespace

bool StandInServer::authorised(const httplib::Request& request) const {
    // Uses equalConstantTime, as checkPassword does, because the time an ordinary comparison takes
    // can depend on how much of the secret matches.
    return StandInCrypto::equalConstantTime(request.get_header_value(kControlSecretHeader), m_controlSecret);
}

void StandInServer::installControlRoutes() {
    // Control calls are not recorded, so that reading what arrived does not change it.
    // Each asks for the control secret first: the control interface hands out SMS codes
    // and moves accounts' orders and clocks, so no other local process may use it.
    using Route = std::function<void(const httplib::Request&, httplib::Response&)>;
    // The returned handler holds its own copy of the route, since it outlives this call. It also
    // holds this, so the StandInServer must live as long as its routes can be called.
    auto guarded = [this](Route route) {
        return [this, route](const httplib::Request& request, httplib::Response& response) {
            if (!authorised(request))
                return answerJson(response, {{"error", "the control secret is missing or wrong"}}, 403);
            route(request, response);
        };
    };
    auto get = [&](const char* path, Route route) { m_api->Get(path, guarded(std::move(route))); };
    // addPost has put the whole body into request.body, within the payload limit, before the
    // guarded route runs; jsonBody relies on that.
    auto post = [&](const char* path, Route route) { addPost(*m_api, path, guarded(std::move(route))); };
    auto bad = [](httplib::Response& response, const std::string& why) {
        answerJson(response, {{"error", why}}, 400);
    };

    get("/control/received", [this](const httplib::Request& request, httplib::Response& response) {
        // When nothing was kept the answer is an empty array, not a 404 as for a missing SMS code.
        StandInJson list = StandInJson::array();
        for (auto& one : received(request.get_param_value("path")))
            list.push_back(receivedJson(one));
        answerJson(response, list);
    });
    post("/control/received/clear", [this](const httplib::Request&, httplib::Response& response) {
        clearReceived();
        answerJson(response, {{"ok", true}});
    });
    get("/control/sms", [this](const httplib::Request& request, httplib::Response& response) {
        std::string phoneNo = request.get_param_value("phoneNo");
        if (auto code = lastSmsCode(phoneNo))
            answerJson(response, {{"phoneNo", phoneNo}, {"code", *code}});
        else
            answerJson(response, {{"error", "no code was sent to this number"}}, 404);
    });
    post("/control/orders/advance",
         [this, bad](const httplib::Request& request, httplib::Response& response) {
             auto json = jsonBody(request);
             if (!json)
                 return bad(response, "expected a JSON object");
             std::string outcomeName = json->value("outcome", "");
             auto outcome = outcomeNamed(outcomeName);
             // An absent or empty outcome is allowed and reaches advanceOrder as nullopt; only a
             // name that is given but unknown is an error.
             if (!outcomeName.empty() && !outcome)
                 return bad(response, "outcome is native, web or failed");
             std::string orderNo = json->value("orderNo", "");
             if (!advanceOrder(orderNo, outcome))
                 return answerJson(response, {{"error", "no order in progress with this number"}}, 404);
             // The status is read after the advance, so the answer shows the new one, or 0 if the
             // application reports none.
             answerJson(response,
                        {{"orderNo", orderNo}, {"status", m_application->orderStatus(orderNo).value_or(0)}});
         });
    post("/control/clock/advance", [this, bad](const httplib::Request& request, httplib::Response& response) {
        auto json = jsonBody(request);
        // A bad body, a missing key, a fraction and a value out of range all end as nullopt and
        // share one answer. Negative seconds are within the range.
        auto seconds = json ? integerIn(*json, "seconds", -kMaxClockStep, kMaxClockStep) : std::nullopt;
        if (!seconds)
            return bad(response, "expected {\"seconds\": n}, at most a hundred years");
        advanceClock(std::chrono::seconds(*seconds));
        answerJson(response, {{"ok", true}});
    });
    post("/control/push", [this, bad](const httplib::Request& request, httplib::Response& response) {
        auto json = jsonBody(request);
        // The test for json comes first because the others dereference it. The payload only has to
        // be present; its type is not checked.
        if (!json || !json->contains("regId") || !json->contains("payload"))
            return bad(response, "expected {\"regId\": ..., \"payload\": {...}}");
        sendPush(json->value("regId", ""), (*json)["payload"]);
        answerJson(response, {{"ok", true}});
    });
    post("/control/fault", [this, bad](const httplib::Request& request, httplib::Response& response) {
        auto json = jsonBody(request);
        if (!json)
            return bad(response, "expected a JSON object");
        auto kind = StandInFault::kindNamed(json->value("kind", ""));
        std::string path = json->value("path", "");
        if (!kind || path.empty())
            return bad(response, "expected {\"path\": ..., \"kind\": ...}");
        // A missing delayMs means 0, while nullopt means it was given but invalid. The check below
        // tests for presence, not for zero, so 0 and 600000 pass and 600001 is refused.
        auto delay = json->contains("delayMs") ? integerIn(*json, "delayMs", 0, kMaxDelayMs) : 0LL;
        if (!delay)
            return bad(response, "delayMs is a whole number of milliseconds, at most ten minutes");
        failNext(path, StandInFault{*kind, json->value("body", ""), std::chrono::milliseconds(*delay)});
        answerJson(response, {{"ok", true}});
    });
    post("/control/release", [this](const httplib::Request&, httplib::Response& response) {
        releaseHeld();
        answerJson(response, {{"ok", true}});
    });
}
