#pragma once

#include "Platform/Services/WechatClientDelegate.h"
#include "Platform/Services/WechatPayReq.h"

#include <memory>
#include <string>
#include <vector>

// WechatClient stands in for the WeChat client library. An app registers its
// application id; sendReq() posts a pay request to the provider (the settings'
// wechatProviderURL) and comes back the way the WeChat application does: through the
// URL "<application id>://pay/?ret=N" delivered by the platform's incoming-URL path to
// the app's delegate, which hands it to handleOpenURL() with the receiver of the
// response. ret is the provider's verdict (0 paid, -1 failed or unreachable), or -2
// when the user cancels (a test hook; the provider is not called). Whether the WeChat
// application is installed is a flag tests set. Main thread only; tests reset it.
class WechatClient {
  public:
    static WechatClient& shared();
    static void reset();

    bool registerApp(const std::string& appId, const std::string& description);
    const std::string& registeredAppId() const { return m_appId; }
    bool isWXAppInstalled() const { return m_installed; }
    // Tests: whether the WeChat application is on the device.
    void setWXAppInstalled(bool installed) { m_installed = installed; }

    // False when no application is registered, WeChat is not installed or the request
    // is not for the registered application; the answer then never comes.
    bool sendReq(const WechatPayReq& request);
    // A URL of the registered application's scheme and host "pay" becomes a pay
    // response for the delegate; answers whether the URL was the client's.
    bool handleOpenURL(const std::string& url, WechatClientDelegate* delegate);

    // Tests: the user cancels the next payment in WeChat.
    void setUserCancelsNextPayment(bool cancels) { m_userCancelsNext = cancels; }
    // Tests: the pay requests handed to sendReq, oldest first.
    const std::vector<WechatPayReq>& requests() const { return m_requests; }

  private:
    std::string m_appId;
    bool m_installed = true;
    bool m_userCancelsNext = false;
    std::vector<WechatPayReq> m_requests;
};
