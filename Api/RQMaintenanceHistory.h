#pragma once

#include "Api/OrderState.h"
#include "Api/RQBase.h"
#include "Platform/Graphics/UIColor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// RQMaintenanceHistory lists the user's maintenance orders ("maintenance/history",
// optionally searched by a keyword in `mark`) and is also the record of one order,
// with its state read through statusString/statusImage/statusColor.
//
// `status` is the order's state as the server numbers it (see OrderState).
class RQMaintenanceHistory : public RQBase {
  public:
    using Rows = std::vector<std::shared_ptr<RQMaintenanceHistory>>;

    // Result of a list call: every order, in the server's order.
    Rows list;
    Value brandId;
    Value orderId;
    Value cjdId;
    Value orderNo;
    float money = 0;
    Value queryTime;
    int32_t status = 0;
    Value brandName;
    // On a row, the user's remark; on the request, the search keyword.
    Value mark;
    Value queryMark;
    int32_t waitPayCount = 0;
    int32_t inQueryCount = 0;
    bool isSelected = false;
    bool canDelete = false;
    bool hasCanDeleteObject = false;
    Rows waitPayObjects;
    Rows inQueryObjects;

    OrderState state() const { return orderStateOf(status); }
    std::optional<std::string> statusString() const;
    std::optional<std::string> statusImage() const;
    std::optional<UIColor> statusColor() const;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
