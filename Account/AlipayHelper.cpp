/*
 * Turns a recharge into a signed Alipay order string and deals with the answer. pay() passes
 * through three steps that can each fail, building the order, reading the key and signing, and
 * each failure logs a reason, shows the same alert and stops before the client is called. The
 * answer arrives later in a callback that looks up the shared instance, so the helper that started
 * the payment need not live that long.
 */
#include "Account/AlipayHelper.h"

#include "Account/RSADataSigner.h"
#include "Api/RQBalance.h"
#include "Api/RQBase.h"
#include "Api/RQRecharge.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/AlipayClient.h"
#include "Util/OVBlockAlertView.h"

#include <algorithm>
#include <cstdio>

namespace {
// Both sharedInstance() and resetSharedInstance() work on this one pointer. A reset only lets go
// of it: anyone still holding the old helper keeps it alive, and the next sharedInstance() makes a
// new one.
std::shared_ptr<AlipayHelper>& alipayHelperSlot() {
    static std::shared_ptr<AlipayHelper> instance;
    static const SharedState::Reset reset(AlipayHelper::resetSharedInstance);
    return instance;
}
} // namespace

std::shared_ptr<AlipayHelper> AlipayHelper::sharedInstance() {
    auto& instance = alipayHelperSlot();
    if (!instance)
        instance = std::make_shared<AlipayHelper>();
    return instance;
}

void AlipayHelper::resetSharedInstance() {
    alipayHelperSlot().reset();
}

bool AlipayHelper::isUsableOrderNumber(std::string_view orderNo) {
    // Values stand between double quotes in the order string: only a quote or a control
    // character can end a value early or split the string.
    return !orderNo.empty() && std::none_of(orderNo.begin(), orderNo.end(), [](char c) {
        // Plain char may be signed, and then bytes of 0x80 and above would be negative and pass
        // for control characters. The conversion keeps them above 0x20, so non-ASCII text is
        // accepted.
        auto byte = static_cast<unsigned char>(c);
        return c == '"' || byte < 0x20 || byte == 0x7F;
    });
}

std::optional<Order> AlipayHelper::orderFor(const RQRecharge& request) {
    std::string orderNo = request.orderNo.str().value_or("");
    // A missing order number has become an empty string and is refused by the same check.
    if (!isUsableOrderNumber(orderNo))
        return std::nullopt;
    Settings& settings = Settings::shared();
    char amount[64];
    // The amount is sent as text with exactly two decimals, so 50 becomes "50.00".
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(request.money));
    Order order;
    order.partner = settings.alipayPartnerId();
    order.seller = settings.alipaySellerAccount();
    order.tradeNO = orderNo;
    order.productName = request.productName.str().value_or("");
    order.productDescription = request.productDescription.str().value_or("");
    order.amount = amount;
    order.notifyURL = RQBase::apiURL("payment/updatePay4Zfb");
    order.service = "mobile.securitypay.pay";
    order.paymentType.emplace("1");
    order.inputCharset = "utf-8";
    order.itBPay = "30m";
    order.showUrl = settings.alipayShowURL();
    return order;
}

std::optional<std::string> AlipayHelper::signedOrderString(const Order& order,
                                                           const std::string& privateKey) {
    std::string orderString = order.description();
    auto signer = NewRSADataSigner(privateKey);
    auto signature = signer->signString(orderString);
    if (!signature)
        return std::nullopt;
    // The signature covers exactly the text in orderString, so that text must not change after
    // signing. The signature and its type are appended afterwards and are not signed themselves.
    return orderString + "&sign=\"" + *signature + "\"&sign_type=\"" + signer->algorithmName() + "\"";
}

void AlipayHelper::pay(const RQRecharge& request) {
    auto order = orderFor(request);
    if (!order) {
        Log::error("Alipay order not placed: the recharge has no usable order number");
        showFailure();
        return;
    }
    auto key = Settings::shared().secret(Settings::AlipayRSAPrivateKey);
    if (!key) {
        Log::error(Settings::missingSecretError(Settings::AlipayRSAPrivateKey).localizedDescription());
        showFailure();
        return;
    }
    auto finalString = signedOrderString(*order, *key);
    if (!finalString) {
        Log::error("Alipay order not signed: the merchant RSA private key setting is unusable");
        showFailure();
        return;
    }
    AlipayClient::defaultService().payOrder(
        *finalString, Settings::shared().urlScheme(),
        [](const Value& result) { AlipayHelper::sharedInstance()->handlePayResult(result); });
}

void AlipayHelper::handlePayResult(const Value& result) {
    auto alert = OVBlockAlertView::create("充值结果", result.get("memo").str().value_or(""), {}, "确定");
    // The provider's memo is shown for every outcome, success or not, and a missing memo leaves
    // the message empty. The balance refresh starts without waiting for the alert to be closed,
    // and its empty completion means nothing here reacts when it ends.
    alert->show();
    if (result.get("resultStatus").intValue() == 9000)
        RQBalance::sharedInstance()->updateBalance([](const std::shared_ptr<RQBalance>&) {});
}

void AlipayHelper::showFailure() {
    OVBlockAlertView::create("充值结果", FailureText, {}, "确定")->show();
}
