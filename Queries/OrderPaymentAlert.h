#pragma once

#include "Platform/Core/Value.h"

#include <functional>
#include <memory>
#include <string>

class OVBlockAlertView;
class RQMaintenanceHistory;
class UIViewController;

// OrderPaymentAlert holds the two alerts of paying a maintenance order from the balance,
// shared by the maintenance form (a new order) and the history list (an order awaiting
// payment): the shortfall alert, whose "立即充值" opens the recharge screen with the
// missing amount, and the confirmation, whose "确定" pays the order. The price is short
// only when it is strictly greater than the balance. Each alert's blocks own the screen
// until the alert is answered. Main thread only.
class OrderPaymentAlert {
  public:
    static bool isShort(float price, float balance) { return price > balance; }
    // "很抱歉！当前余额为%.2f元，不足以支付本次查询，请充值" with the balance.
    static std::string shortfallMessage(float balance);
    // "支付本次查询费用%@元" with the price written as a number object.
    static std::string confirmMessage(float price);

    // "余额不足提示" with the message, "取消" (0) and "立即充值" (1). "立即充值" pushes a
    // recharge screen preset with `missing` on the screen's navigation stack; "取消" runs
    // onCancel when there is one.
    static std::shared_ptr<OVBlockAlertView> showShortfall(const std::shared_ptr<UIViewController>& screen,
                                                           const std::string& message, float missing,
                                                           std::function<void()> onCancel);
    // "温馨提示" with the price, "确定" (0) and "取消" (1). "确定" pays the order and runs
    // onPaid after a successful payment (the request has shown its own message either
    // way); "取消" runs onCancel when there is one.
    static std::shared_ptr<OVBlockAlertView> confirmAndPay(const std::shared_ptr<UIViewController>& screen,
                                                           float price, const Value& orderNo,
                                                           std::function<void()> onPaid,
                                                           std::function<void()> onCancel);
    // Paying an order awaiting payment from its row: the balance is read once, now;
    // "取消" in either alert changes nothing.
    static void payOrder(const std::shared_ptr<UIViewController>& screen, const RQMaintenanceHistory& order,
                         std::function<void()> onPaid);
};
