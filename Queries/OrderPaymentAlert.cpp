#include "Queries/OrderPaymentAlert.h"

#include "Account/RechargeVC.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMaintenancePayOrder.h"
#include "Api/User.h"
#include "Platform/UI/UINavigationController.h"
#include "Util/NSNumber+Orvel.h"
#include "Util/OVBlockAlertView.h"

#include <cstdio>

std::string OrderPaymentAlert::shortfallMessage(float balance) {
    char text[160];
    std::snprintf(text, sizeof text, "很抱歉！当前余额为%.2f元，不足以支付本次查询，请充值", double(balance));
    return text;
}

std::string OrderPaymentAlert::confirmMessage(float price) {
    return "支付本次查询费用" + Orvel::numberText(price) + "元";
}

std::shared_ptr<OVBlockAlertView>
OrderPaymentAlert::showShortfall(const std::shared_ptr<UIViewController>& screen, const std::string& message,
                                 float missing, std::function<void()> onCancel) {
    auto alert = OVBlockAlertView::create("余额不足提示", message, {}, "取消", {"立即充值"});
    alert->setClickBlock([screen, missing, onCancel](OVBlockAlertView&, int index) {
        if (index == 1) {
            auto recharge = OVBaseViewController::make<RechargeVC>();
            recharge->money = missing;
            if (auto navigation = screen->navigationController())
                navigation->pushViewController(recharge, true);
        } else if (index == 0 && onCancel) {
            onCancel();
        }
    });
    alert->show();
    return alert;
}

std::shared_ptr<OVBlockAlertView>
OrderPaymentAlert::confirmAndPay(const std::shared_ptr<UIViewController>& screen, float price,
                                 const Value& orderNo, std::function<void()> onPaid,
                                 std::function<void()> onCancel) {
    auto alert = OVBlockAlertView::create("温馨提示", confirmMessage(price), {}, "确定", {"取消"});
    alert->setClickBlock([screen, orderNo, onPaid, onCancel](OVBlockAlertView&, int index) {
        if (index == 1) {
            if (onCancel)
                onCancel();
            return;
        }
        if (index != 0)
            return;
        auto pay = std::make_shared<RQMaintenancePayOrder>();
        pay->orderNo = orderNo;
        // The handler owns the screen until the answer is handled.
        pay->startPostWithBlock(
            [screen, onPaid](const std::shared_ptr<RQBase>& request, const auto&, const auto&) {
                if (request->isRequestSuccess && onPaid)
                    onPaid();
            });
    });
    alert->show();
    return alert;
}

void OrderPaymentAlert::payOrder(const std::shared_ptr<UIViewController>& screen,
                                 const RQMaintenanceHistory& order, std::function<void()> onPaid) {
    auto user = User::currentUser();
    float balance = user ? user->remainMoney : 0;
    if (isShort(order.money, balance)) {
        showShortfall(screen, shortfallMessage(balance), order.money - balance, nullptr);
        return;
    }
    confirmAndPay(screen, order.money, order.orderNo, std::move(onPaid), nullptr);
}
