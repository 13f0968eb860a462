/*
 * Loads the order history and derives from each row's state() what is shown and what may be done
 * with it. The status methods translate the state into a text, an icon and a colour. parse() sorts
 * the rows into the full list and the lists of unpaid and running orders, and sets the counts and
 * delete flags that go with them.
 */
#include "Api/RQMaintenanceHistory.h"

#include "Util/NSObject+PWKeyValue.h"

std::optional<std::string> RQMaintenanceHistory::statusString() const {
    switch (state()) {
    case OrderState::Failed:
        return "查询失败";
    case OrderState::AwaitingPayment:
        return "待付款";
    case OrderState::InProgress:
        return "查询中";
    case OrderState::Done:
        return "查询成功";
    // An unknown state has no text, icon or colour, so callers of the three status methods must
    // handle an empty optional.
    case OrderState::Unknown:
        break;
    }
    return std::nullopt;
}

// An order awaiting payment shows the in-progress icon and colour with its own text.
std::optional<std::string> RQMaintenanceHistory::statusImage() const {
    switch (state()) {
    case OrderState::Failed:
        return "icon_state_err";
    case OrderState::AwaitingPayment:
    case OrderState::InProgress:
        return "icon_state_ing";
    case OrderState::Done:
        return "icon_state_ok";
    case OrderState::Unknown:
        break;
    }
    return std::nullopt;
}

// Red marks orders that are still open, unpaid or running; a failed one is light grey.
std::optional<UIColor> RQMaintenanceHistory::statusColor() const {
    switch (state()) {
    case OrderState::Failed:
        return UIColor::lightGrayColor();
    case OrderState::AwaitingPayment:
    case OrderState::InProgress:
        return UIColor::redColor();
    case OrderState::Done:
        return UIColor::greenColor();
    case OrderState::Unknown:
        break;
    }
    return std::nullopt;
}

void RQMaintenanceHistory::prepare() {
    prepareHistory("maintenance/history", mark, "mark");
    RQBase::prepare();
}

// Results are collected in locals and then replace the members, so nothing from an earlier answer
// remains. An unreadable list gives empty lists, zero counts and no deletable row.
void RQMaintenanceHistory::parse(const Value& data) {
    Rows all;
    Rows waitPay;
    Rows inQuery;
    bool deletable = false;
    auto rows = PWKeyValue::objectArrayWithKeyValuesArray<RQMaintenanceHistory>(entry(data, "list"));
    for (auto& row : rows.value_or(Rows())) {
        OrderState state = row->state();
        if (state == OrderState::AwaitingPayment) {
            // There is no `continue` here: the row goes on to the common steps below and so also
            // lands in `all`.
            waitPay.push_back(row);
        } else if (state == OrderState::InProgress) {
            row->canDelete = false;
            inQuery.push_back(row);
            // Added here because `continue` skips the common push below; this way `all` keeps the
            // order of the answer.
            all.push_back(row);
            continue;
        }
        // Every state but "in progress" (awaiting payment included) can be deleted.
        row->canDelete = true;
        deletable = true;
        all.push_back(row);
    }
    // For one finished, one unpaid and one running order this is true, both counts are 1 and
    // `list` has three rows. With running orders only it is false.
    hasCanDeleteObject = deletable;
    // The counts are taken before the vectors are moved from below.
    waitPayCount = static_cast<int32_t>(waitPay.size());
    inQueryCount = static_cast<int32_t>(inQuery.size());
    list = std::move(all);
    waitPayObjects = std::move(waitPay);
    inQueryObjects = std::move(inQuery);
}

const PropertyTable<RQBase>& RQMaintenanceHistory::propertyTable() const {
    // canDelete has no key, as parse() works it out from the state. `list` has none either: here
    // it holds the typed rows, not the raw answer.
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
