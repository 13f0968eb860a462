/*
 * Takes a recharge from the request to the result alert. sendPay obtains signed fields from
 * payRequsestHandler, copies them into a WechatPayReq and hands that to the WeChat client; the
 * answer arrives separately in onResp. sharedInstance registers the app ID when it makes the
 * instance, so the client knows the app before a payment sent through it.
 */
#include "Account/WXPayHelper.h"

#include "Account/payRequsestHandler.h"
#include "Api/RQBalance.h"
#include "Api/RQRecharge.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/WechatClient.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"

#include <charconv>
#include <cstdio>

namespace {

// Returns a reference to the slot itself, so that sharedInstance can fill it and
// resetSharedInstance can empty it.
std::shared_ptr<WXPayHelper>& wxPayHelperSlot() {
    static std::shared_ptr<WXPayHelper> instance;
    static const SharedState::Reset reset(WXPayHelper::resetSharedInstance);
    return instance;
}

// Gives the first match, or an empty string for a name that is absent, so a caller cannot tell a
// missing field from an empty one.
std::string field(const payRequsestHandler::Fields& fields, const char* key) {
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return {};
}

} // namespace

std::shared_ptr<WXPayHelper> WXPayHelper::sharedInstance() {
    auto& instance = wxPayHelperSlot();
    if (!instance) {
        instance = std::make_shared<WXPayHelper>();
        instance->configue();
    }
    return instance;
}

// Whoever still holds the old pointer keeps that object; the next sharedInstance call makes
// another and registers the app again.
void WXPayHelper::resetSharedInstance() {
    wxPayHelperSlot().reset();
}

void WXPayHelper::configue() {
    WechatClient::shared().registerApp(Settings::shared().wechatAppId(), "wxpay");
}

void WXPayHelper::sendPay(const RQRecharge& request) {
    if (!WechatClient::shared().isWXAppInstalled()) {
        HUDView::showMessageToView(UIApplication::sharedApplication()->keyWindow(), "请先安装微信客户端",
                                   std::nullopt, true, 1.5);
        return;
    }
    // Checked before any order is placed, because every signature the handler makes ends with this
    // key.
    auto key = Settings::shared().secret(Settings::WXPayMerchantKey);
    if (!key) {
        Log::error(Settings::missingSecretError(Settings::WXPayMerchantKey).localizedDescription());
        showPayResult("支付失败！");
        return;
    }
    Settings& settings = Settings::shared();
    payRequsestHandler handler;
    handler.init(settings.wechatAppId(), settings.wechatMerchantId());
    handler.setKey(*key);
    auto fields = handler.sendPay(request);
    // The debug text may hold the order; it is dropped, never logged.
    handler.getDebugifo();
    if (!fields) {
        showPayResult("支付失败！");
        return;
    }
    WechatPayReq payRequest;
    payRequest.openID = field(*fields, "appid");
    payRequest.partnerId = field(*fields, "partnerid");
    payRequest.prepayId = field(*fields, "prepayid");
    payRequest.nonceStr = field(*fields, "noncestr");
    payRequest.package = field(*fields, "package");
    payRequest.sign = field(*fields, "sign");
    std::string timestamp = field(*fields, "timestamp");
    // The handler writes the timestamp as plain decimal digits; text that is not a number would
    // leave timeStamp at its initial value.
    std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), payRequest.timeStamp);
    // Reports only a request the client did not take; the outcome of one it took is shown by
    // onResp.
    if (!WechatClient::shared().sendReq(payRequest))
        showPayResult("支付失败！");
}

void WXPayHelper::onReq(const WechatBaseReq&) {}

// A response that is not about a payment shows its bare code under an empty title, such as
// "errcode:-2". For a payment, code 0 means success and every other code shows the failure text.
void WXPayHelper::onResp(const WechatBaseResp& response) {
    char message[64];
    std::snprintf(message, sizeof message, "errcode:%d", response.errCode);
    std::string title;
    std::string text = message;
    if (response.isPayResp()) {
        title = "支付结果";
        if (response.errCode == 0) {
            text = "支付成功！";
            RQBalance::sharedInstance()->updateBalance([](const std::shared_ptr<RQBalance>&) {});
        } else {
            text = "支付失败！";
        }
    }
    UIAlertView::create(title, text, {}, "确定")->show();
}

void WXPayHelper::showPayResult(const char* message) {
    UIAlertView::create("支付结果", message, {}, "确定")->show();
}
