#include "Api/RQMaintenanceHistory.h"

#include "Util/NSObject+PWKeyValue.h"

namespace {
bool inProgress(int32_t status) {
    return status >= 1 && status <= 3;
}
} // namespace

std::optional<std::string> RQMaintenanceHistory::statusString() const {
    if (status == -1)
        return "查询失败";
    if (status == 0)
        return "待付款";
    if (inProgress(status))
        return "查询中";
    if (status == 4)
        return "查询成功";
    return std::nullopt;
}

std::optional<std::string> RQMaintenanceHistory::statusImage() const {
    if (status == -1)
        return "icon_state_err";
    if (status == 0 || inProgress(status))
        return "icon_state_ing";
    if (status == 4)
        return "icon_state_ok";
    return std::nullopt;
}

std::optional<UIColor> RQMaintenanceHistory::statusColor() const {
    if (status == -1)
        return UIColor::lightGrayColor();
    if (status == 0 || inProgress(status))
        return UIColor::redColor();
    if (status == 4)
        return UIColor::greenColor();
    return std::nullopt;
}

void RQMaintenanceHistory::prepare() {
    prepareHistory("maintenance/history", mark, "mark");
    RQBase::prepare();
}

void RQMaintenanceHistory::parse(const Value& data) {
    Rows all;
    Rows waitPay;
    Rows inQuery;
    bool deletable = false;
    auto rows = PWKeyValue::objectArrayWithKeyValuesArray<RQMaintenanceHistory>(entry(data, "list"));
    for (auto& row : rows.value_or(Rows())) {
        if (row->status == 0) {
            waitPay.push_back(row);
        } else if (inProgress(row->status)) {
            row->canDelete = false;
            inQuery.push_back(row);
            all.push_back(row);
            continue;
        }
        // Every state but "in progress" (awaiting payment included) can be deleted.
        row->canDelete = true;
        deletable = true;
        all.push_back(row);
    }
    hasCanDeleteObject = deletable;
    waitPayCount = static_cast<int32_t>(waitPay.size());
    inQueryCount = static_cast<int32_t>(inQuery.size());
    list = std::move(all);
    waitPayObjects = std::move(waitPay);
    inQueryObjects = std::move(inQuery);
}

const PropertyTable<RQBase>& RQMaintenanceHistory::propertyTable() const {
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"brandId", &RQMaintenanceHistory::brandId},
                                                 {"orderId", &RQMaintenanceHistory::orderId},
                                                 {"cjdId", &RQMaintenanceHistory::cjdId},
                                                 {"orderNo", &RQMaintenanceHistory::orderNo},
                                                 {"money", &RQMaintenanceHistory::money},
                                                 {"queryTime", &RQMaintenanceHistory::queryTime},
                                                 {"status", &RQMaintenanceHistory::status},
                                                 {"brandName", &RQMaintenanceHistory::brandName},
                                                 {"mark", &RQMaintenanceHistory::mark},
                                                 {"queryMark", &RQMaintenanceHistory::queryMark},
                                             });
    return table;
}
