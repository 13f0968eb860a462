#include "Account/OrderReportKind.h"

#include "Api/RQMaintenanceHistory.h"
#include "Queries/SearchDeatilVC.h"

namespace OrderReportKind {

bool hasReportId(const Value& cjdId) {
    auto text = cjdId.str();
    return text && !text->empty() && *text != "null";
}

std::optional<int32_t> kindFor(int32_t status, bool hasReportId) {
    if (status == -1)
        return Failure;
    if (status == 4)
        return hasReportId ? Web : Native;
    return std::nullopt;
}

std::shared_ptr<SearchDeatilVC> reportScreen(const std::shared_ptr<RQMaintenanceHistory>& order) {
    auto kind = order ? kindFor(order->status, hasReportId(order->cjdId)) : std::nullopt;
    if (!kind)
        return nullptr;
    auto screen = OVBaseViewController::make<SearchDeatilVC>();
    screen->detailType = *kind;
    screen->object = order;
    return screen;
}

} // namespace OrderReportKind
