// Reads any bytes as the push relay's answer the way the push client does (a JSON
// object whose "messages" list holds the messages), and each message the way the
// push helper does: its text, its kind, the order it names and the report "查看" would
// open for it. Nothing may crash, hang or leak. Longer runs: see "Fuzzing" in the README.
#include "Account/JPushHelper.h"
#include "Account/OrderReportKind.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/Value.h"
#include "Util/NSDictionary+Convenient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

volatile size_t sink;

void consume(size_t n) {
    sink = sink + n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = Value::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    Value messages = reply->get("messages");
    if (!messages.isArray())
        return 0;
    for (size_t i = 0; i < messages.count(); ++i) {
        Value message = messages.at(i);
        if (!message.isObject())
            continue;
        consume(Convenient::stringForKey(message, "content").value_or("").size());
        consume(static_cast<size_t>(JPushHelper::typeForPayload(message)));
        auto record = JPushHelper::recordForPayload(message);
        if (!record)
            std::abort();
        auto kind = OrderReportKind::kindFor(record->status, OrderReportKind::hasReportId(record->cjdId));
        consume(static_cast<size_t>(kind.value_or(-1)));
        consume(record->brandName.description().size() + record->cjdId.description().size() +
                record->orderNo.description().size() + static_cast<size_t>(record->status) +
                record->statusString().value_or("").size() + record->statusImage().value_or("").size());
    }
    return 0;
}
