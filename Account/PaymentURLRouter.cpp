/*
 * Hands a provider's return URL to the Alipay client by host name, then to the WeChat client
 * whatever the host was.
 */
#include "Account/PaymentURLRouter.h"

#include "Account/AlipayHelper.h"
#include "Account/WXPayHelper.h"
#include "Platform/Net/URLComponents.h"
#include "Platform/Services/AlipayClient.h"
#include "Platform/Services/WechatClient.h"

bool PaymentURLRouter::openURL(const std::string& url) {
    auto toHelper = [](const Value& result) { AlipayHelper::sharedInstance()->handlePayResult(result); };
    auto components = URLComponents::parse(url);
    // A URL that does not parse gets an empty host, matches neither Alipay branch and still
    // reaches the WeChat client.
    std::string host = components ? components->host() : std::string();
    if (host == "safepay")
        AlipayClient::defaultService().processOrderWithPaymentResult(url, toHelper);
    else if (host == "platformapi")
        AlipayClient::defaultService().processAuthResult(url, toHelper);
    auto receiver = WXPayHelper::sharedInstance();
    return WechatClient::shared().handleOpenURL(url, receiver.get());
}
