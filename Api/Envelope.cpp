/*
 * Turns the bytes of an answer into a verdict in two steps: decode() lets only a JSON object or
 * array through, and judge() sorts that value into one of four kinds. The order inside judge()
 * matters: an array leaves first because it has no code, expiry is tested next, and isSuccess()
 * splits the rest. Nothing is shown or stored here; the caller acts on the result.
 */
#include "Api/Envelope.h"

#include <string_view>

std::optional<Value> Envelope::decode(const Value::Bytes& body) {
    std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto value = Value::parse(text);
    if (!value || !(value->isObject() || value->isArray()))
        return std::nullopt;
    return value;
}

bool Envelope::isSuccess(int32_t code, const std::optional<std::string>& msg) {
    if (code != 0)
        return false;
    if (!msg)
        return true;
    // The server words its successes in several ways; the tests are case-sensitive on
    // purpose, so "False" or "SUCCESS" do not count.
    return msg->find("成功") != std::string::npos || msg->find("true") != std::string::npos ||
           msg->find("success") != std::string::npos;
}

Envelope Envelope::judge(const Value& answer, const std::optional<std::string>& successHudInfo,
                         const std::optional<std::string>& failedHudInfo) {
    Envelope envelope;
    if (answer.isArray()) {
        envelope.kind = Kind::Array;
        envelope.data = answer;
        return envelope;
    }

    // An absent code reads 0, and a code sent as a string of digits reads as its number.
    envelope.code = answer.get("code").intValue();
    Value msg = answer.get("msg");
    if (msg.isString())
        envelope.msg = *msg.str();

    // Both parts must match: code -4 with another text falls through and becomes a plain failure.
    if (envelope.code == -4 && envelope.msg == ExpiredMessage) {
        envelope.kind = Kind::Expired;
        envelope.notice = ExpiredNotice;
        return envelope;
    }

    if (isSuccess(envelope.code, envelope.msg)) {
        envelope.kind = Kind::Success;
        // A success text that is set but empty still wins over the server's message, which keeps
        // the success quiet.
        envelope.notice = successHudInfo ? successHudInfo : envelope.msg;
        if (answer.contains("data")) {
            envelope.hasData = true;
            envelope.data = answer.get("data");
            size_t rows = 0;
            if (envelope.data.isObject()) {
                // In an object with a "list" array only the rows count: {"list": []} gives 0 and
                // is not worth caching, although the object itself has one entry.
                Value list = envelope.data.get("list");
                rows = list.isArray() ? list.count() : envelope.data.count();
            } else if (envelope.data.isArray()) {
                rows = envelope.data.count();
            }
            envelope.worthCaching = rows > 0;
        }
    } else {
        envelope.kind = Kind::Failure;
        // Tested before the server's message, which would otherwise be shown in spite of the empty
        // text.
        if (failedHudInfo && failedHudInfo->empty())
            envelope.notice = std::string();
        else
            envelope.notice = envelope.msg ? envelope.msg : failedHudInfo;
    }
    return envelope;
}
