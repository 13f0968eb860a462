// Feeds arbitrary answer bodies through the envelope handling and the mapping of the
// request classes whose answers are the richest: the maintenance history list, the
// insurance report and the valuation. The first byte picks the class (and, for the
// maintenance report, the web or native form), the rest is the body.
#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Api/RQinsuranceSearch.h"
#include "Api/RequestOverlays.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

template <class T> void feed(const Value::Bytes& body, int32_t detailType = 0) {
    auto request = std::make_shared<T>();
    if constexpr (requires { request->detailType; })
        request->detailType = detailType;
    int completions = 0;
    request->completeBlock = [&completions](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                            const std::shared_ptr<void>&) { ++completions; };
    request->handleAnswer(body);
    // Touch what the screens read, so a bad row would show up under the sanitizers.
    (void)request->data.dump();
    // The completion runs once, except for an expired session.
    if (completions > 1)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The messages an answer asks for are not what is tested here; drawing them would
    // only slow every input down.
    static const bool quiet = (RequestOverlays::setPresenter({}), true);
    (void)quiet;
    if (size == 0)
        return 0;
    Value::Bytes body(data + 1, data + size);
    switch (data[0] % 6) {
    case 0:
        feed<RQMaintenanceHistory>(body);
        break;
    case 1:
        feed<RQinsuranceSearch>(body);
        break;
    case 2:
        feed<RQValuationSearch>(body);
        break;
    case 3:
        feed<RQInsuranceHistory>(body);
        break;
    case 4:
        feed<RQMaintenanceDetail>(body, 0);
        break;
    default:
        feed<RQMaintenanceDetail>(body, 1);
        break;
    }
    return 0;
}
