#include "StandInServer/StandInServer.h"

#include "StandInServer/StandInCrypto.h"

#include <httplib.h>

namespace {

StandInJson receivedJson(const ReceivedRequest& request) {
    StandInJson headers = StandInJson::object(), fields = StandInJson::object(), parts = StandInJson::array();
    for (auto& [name, value] : request.headers)
        headers[name] = value;
    for (auto& [name, value] : request.fields)
        if (!fields.contains(name))
            fields[name] = value;
    for (auto& part : request.parts) {
        StandInJson partHeaders = StandInJson::object();
        for (auto& [name, value] : part.headers)
            partHeaders[name] = value;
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

void StandInServer::installControlRoutes() {
    // Control calls are not recorded, so that reading what arrived does not change it.
    auto body = [](const httplib::Request& request) -> std::optional<StandInJson> {
        try {
            StandInJson json =
                request.body.empty() ? StandInJson::object() : StandInJson::parse(request.body);
            if (json.is_object())
                return json;
        } catch (...) {
        }
        return std::nullopt;
    };
    auto bad = [](httplib::Response& response, const std::string& why) {
        answerJson(response, {{"error", why}}, 400);
    };

    m_api->Get("/control/received", [this](const httplib::Request& request, httplib::Response& response) {
        StandInJson list = StandInJson::array();
        for (auto& one : received(request.get_param_value("path")))
            list.push_back(receivedJson(one));
        answerJson(response, list);
    });
    m_api->Post("/control/received/clear", [this](const httplib::Request&, httplib::Response& response) {
        clearReceived();
        answerJson(response, {{"ok", true}});
    });
    m_api->Get("/control/sms", [this](const httplib::Request& request, httplib::Response& response) {
        std::string phoneNo = request.get_param_value("phoneNo");
        if (auto code = lastSmsCode(phoneNo))
            answerJson(response, {{"phoneNo", phoneNo}, {"code", *code}});
        else
            answerJson(response, {{"error", "no code was sent to this number"}}, 404);
    });
    m_api->Post("/control/orders/advance", [this, body, bad](const httplib::Request& request,
                                                             httplib::Response& response) {
        auto json = body(request);
        if (!json)
            return bad(response, "expected a JSON object");
        std::string outcomeName = json->value("outcome", "");
        auto outcome = outcomeNamed(outcomeName);
        if (!outcomeName.empty() && !outcome)
            return bad(response, "outcome is native, web or failed");
        std::string orderNo = json->value("orderNo", "");
        if (!advanceOrder(orderNo, outcome))
            return answerJson(response, {{"error", "no order in progress with this number"}}, 404);
        answerJson(response,
                   {{"orderNo", orderNo}, {"status", m_application->orderStatus(orderNo).value_or(0)}});
    });
    m_api->Post("/control/clock/advance",
                [this, body, bad](const httplib::Request& request, httplib::Response& response) {
                    auto json = body(request);
                    if (!json || !json->contains("seconds") || !(*json)["seconds"].is_number_integer())
                        return bad(response, "expected {\"seconds\": n}");
                    advanceClock(std::chrono::seconds((*json)["seconds"].get<long long>()));
                    answerJson(response, {{"ok", true}});
                });
    m_api->Post("/control/push",
                [this, body, bad](const httplib::Request& request, httplib::Response& response) {
                    auto json = body(request);
                    if (!json || !json->contains("regId") || !json->contains("payload"))
                        return bad(response, "expected {\"regId\": ..., \"payload\": {...}}");
                    sendPush(json->value("regId", ""), (*json)["payload"]);
                    answerJson(response, {{"ok", true}});
                });
    m_api->Post("/control/fault",
                [this, body, bad](const httplib::Request& request, httplib::Response& response) {
                    auto json = body(request);
                    if (!json)
                        return bad(response, "expected a JSON object");
                    auto kind = StandInFault::kindNamed(json->value("kind", ""));
                    std::string path = json->value("path", "");
                    if (!kind || path.empty())
                        return bad(response, "expected {\"path\": ..., \"kind\": ...}");
                    StandInFault fault{*kind, json->value("body", ""),
                                       std::chrono::milliseconds(json->value("delayMs", 0))};
                    failNext(path, std::move(fault));
                    answerJson(response, {{"ok", true}});
                });
    m_api->Post("/control/release", [this](const httplib::Request&, httplib::Response& response) {
        releaseHeld();
        answerJson(response, {{"ok", true}});
    });
}
