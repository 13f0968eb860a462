#pragma once

#include "Account/Order.h"
#include "Platform/Core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RQRecharge;

// AlipayHelper is the Alipay road of a recharge. pay() fills an Order from the
// recharge and the settings, signs its string with the merchant's RSA private key (a
// secret setting) and hands the signed string with the app's URL scheme to the Alipay
// client. handlePayResult() shows the provider's result ("充值结果" with its memo) and,
// when it says paid (9000), refreshes the balance from the server; the app never
// credits anything itself.
//
// Nothing is handed over for an empty order number, one holding a double quote or a
// control character (it would change the order string around it), or without a usable
// key; the user then sees
// "支付失败！" and a missing or unusable key is logged, never the key. Results always
// go to the shared instance. Main thread.
class AlipayHelper {
  public:
    static constexpr const char* FailureText = "支付失败！";

    static std::shared_ptr<AlipayHelper> sharedInstance();
    // Tests: forgets the shared instance.
    static void resetSharedInstance();

    void pay(const RQRecharge& request);
    void handlePayResult(const Value& result);

    // The order for a recharge, or nothing when its order number is unusable.
    static std::optional<Order> orderFor(const RQRecharge& request);
    // The order string followed by its signature and sign type, or nothing when the
    // key cannot sign.
    static std::optional<std::string> signedOrderString(const Order& order, const std::string& privateKey);
    // Non-empty, without a double quote or a control character.
    static bool isUsableOrderNumber(std::string_view orderNo);

  private:
    static void showFailure();
};
