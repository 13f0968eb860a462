/*
 * Sends an order to the provider and turns the answer into a return URL for the app. payOrder()
 * posts through ProviderExchange, and returnThroughURL() packs the three result texts into a URL
 * for UIApplication to deliver; processResult() unpacks such a URL into a dictionary for a
 * completion. The completion given to payOrder() is called only when the exchange brings no
 * answer, so the app must also pass the incoming URL to processOrderWithPaymentResult().
 */
#include "Platform/Services/AlipayClient.h"

#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Net/URLComponents.h"
#include "Platform/Net/URLEncoding.h"
#include "Platform/Services/ProviderExchange.h"
#include "Platform/UI/UIApplication.h"

#include <memory>

namespace {

constexpr const char* AlipaySourceApplication = "alipay";

AlipayClient*& alipayClientSlot() {
    static AlipayClient* instance = nullptr;
    static const SharedState::Reset reset(AlipayClient::reset);
    return instance;
}

Value resultOf(const std::string& status, const std::string& memo, const std::string& result) {
    Value dictionary = Value::object();
    dictionary.set("resultStatus", Value(status));
    dictionary.set("memo", Value(memo));
    dictionary.set("result", Value(result));
    return dictionary;
}

// Returns to the app the way the provider's application would: a URL opened for it.
void returnThroughURL(const std::string& scheme, const Value& result) {
    std::string url = scheme + "://safepay/?";
    bool first = true;
    for (const char* key : {"resultStatus", "memo", "result"}) {
        if (!first)
            url += '&';
        // Escaping keeps a value whole inside the query: "a=1&b=2" goes out as "a%3D1%26b%3D2",
        // and URLComponents splits before it decodes.
        url.append(key).append("=").append(formURLEncode(result.get(key).str().value_or("")));
        first = false;
    }
    UIApplication::sharedApplication()->deliverOpenURL(url, AlipaySourceApplication);
}

void processResult(const std::string& url, const char* host,
                   const AlipayClient::CompletionBlock& completion) {
    auto components = URLComponents::parse(url);
    if (!components || components->host() != host || !completion)
        return;
    Value result = Value::object();
    for (const auto& [name, value] : components->queryItems())
        result.set(name, Value(value));
    completion(result);
}

} // namespace

AlipayClient& AlipayClient::defaultService() {
    auto& instance = alipayClientSlot();
    if (!instance)
        instance = new AlipayClient;
    return *instance;
}

void AlipayClient::reset() {
    delete alipayClientSlot();
    alipayClientSlot() = nullptr;
}

void AlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                            CompletionBlock completion) {
    m_orders.push_back(orderString);
    if (m_userCancelsNext) {
        // Cleared before the return URL goes out: the hook covers one payment, even if the app
        // pays again while handling that URL.
        m_userCancelsNext = false;
        returnThroughURL(fromScheme, resultOf("6001", "用户中途取消", ""));
        return;
    }
    // The block holds copies and not this, so a reset() before the answer arrives leaves it
    // nothing dangling.
    ProviderExchange::post(Settings::shared().alipayProviderURL(), {{"orderString", orderString}},
                           [fromScheme, completion](const std::optional<Value>& answer) {
                               // No answer also covers a status other than 200 and a body that is
                               // no JSON object, so 6002 is wider than a lost connection.
                               if (!answer) {
                                   if (completion)
                                       completion(resultOf("6002", "网络连接出错", ""));
                                   return;
                               }
                               // An answer without a resultStatus text counts as failed, 4000.
                               returnThroughURL(fromScheme,
                                                resultOf(answer->get("resultStatus").str().value_or("4000"),
                                                         answer->get("memo").str().value_or(""),
                                                         answer->get("result").str().value_or("")));
                           });
}

void AlipayClient::processOrderWithPaymentResult(const std::string& url, const CompletionBlock& completion) {
    processResult(url, "safepay", completion);
}

void AlipayClient::processAuthResult(const std::string& url, const CompletionBlock& completion) {
    processResult(url, "platformapi", completion);
}
