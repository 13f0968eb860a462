#pragma once

#include <string>

// PaymentURLRouter decides where a URL that a payment provider's application opened
// for the app goes: a "safepay" (payment) or "platformapi" (authorisation) URL to the
// Alipay client, whose result reaches AlipayHelper's handlePayResult; then every URL to
// the WeChat client with WXPayHelper as the receiver of its response. The answer is the
// WeChat client's: whether the URL was its own. The app delegate's open-URL operation
// calls it. Main thread.
class PaymentURLRouter {
  public:
    static bool openURL(const std::string& url);
};
