/*
 * Joins an order's status and external report id to the rule in SearchDeatilVC, so the openers
 * share one decision; a null order or an id without text is settled here first.
 */
#include "Account/OrderReportKind.h"

#include "Api/RQMaintenanceHistory.h"
#include "Queries/SearchDeatilVC.h"

namespace OrderReportKind {

bool hasReportId(const Value& cjdId) {
    auto text = cjdId.str();
    return text && SearchDeatilVC::hasExternalReportId(*text);
}

std::optional<int32_t> kindFor(int32_t status, bool hasReportId) {
    return SearchDeatilVC::reportKind(status, hasReportId);
}

std::shared_ptr<SearchDeatilVC> reportScreen(const std::shared_ptr<RQMaintenanceHistory>& order) {
    return order ? SearchDeatilVC::reportForOrder(order, hasReportId(order->cjdId)) : nullptr;
}

} // namespace OrderReportKind
