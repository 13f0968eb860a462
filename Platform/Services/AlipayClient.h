#pragma once

#include "Platform/Core/Value.h"

#include <functional>
#include <string>
#include <vector>

// AlipayClient stands in for the Alipay payment client library. payOrder() takes the
// signed order string and the app's URL scheme, posts the order to the provider (the
// address in the settings, alipayProviderURL) and comes back the way the provider's
// own application does: through the app's URL "<scheme>://safepay/?resultStatus=…
// &memo=…&result=…", delivered by the platform's incoming-URL path to the app's
// delegate, which hands it to processOrderWithPaymentResult(). When the provider
// cannot be reached the result goes to the completion given with the order instead
// (6002). A user who cancels (a test hook) comes back with 6001 and the provider is
// never called.
//
// A result is a dictionary of texts: "resultStatus" (9000 paid, 4000 failed, 6001
// cancelled, 6002 network error), "memo" and "result". Main thread only; tests reset it.
class AlipayClient {
  public:
    using CompletionBlock = std::function<void(const Value& resultDic)>;

    static AlipayClient& defaultService();
    static void reset();

    void payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock completion);
    // Reads the result of a "safepay" return URL and hands it to the block; a URL of
    // another host is ignored.
    void processOrderWithPaymentResult(const std::string& url, const CompletionBlock& completion);
    // The same for an authorisation's "platformapi" return URL.
    void processAuthResult(const std::string& url, const CompletionBlock& completion);

    // Tests: the user cancels the next payment in the provider's screen.
    void setUserCancelsNextPayment(bool cancels) { m_userCancelsNext = cancels; }
    // Tests: the order strings handed to payOrder, oldest first.
    const std::vector<std::string>& orders() const { return m_orders; }

  private:
    bool m_userCancelsNext = false;
    std::vector<std::string> m_orders;
};
