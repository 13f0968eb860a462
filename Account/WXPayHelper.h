#pragma once

#include "Platform/Services/WechatClientDelegate.h"

#include <memory>

class RQRecharge;

// WXPayHelper is the WeChat Pay road of a recharge and the receiver of the WeChat
// client's answers. sendPay() checks that WeChat is installed, has a
// payRequsestHandler place the unified order (a blocking HTTPS call of at most five
// seconds) and hands the signed pay request to the WeChat client. onResp() shows the
// outcome ("支付成功！" / "支付失败！") and, on success, refreshes the balance from the
// server.
//
// Every failure after the installed check shows "支付失败！", so the user is never left
// waiting for a payment that was not started; a missing merchant key is logged, never
// the key. One shared instance, registered with the WeChat client when first made.
// Main thread.
class WXPayHelper : public WechatClientDelegate {
  public:
    static std::shared_ptr<WXPayHelper> sharedInstance();
    // Tests: forgets the shared instance.
    static void resetSharedInstance();

    void configue();
    void sendPay(const RQRecharge& request);

    void onReq(const WechatBaseReq& request) override;
    void onResp(const WechatBaseResp& response) override;

  private:
    static void showPayResult(const char* message);
};
