/*
 * Checks a pay request against the registered application, records it, and turns its outcome into
 * a URL that handleOpenURL() later reads back as a response. Sending and answering share just the
 * application id and the ret number in that URL. registerApp() must therefore come first, and the
 * id must still be the registered one when the URL arrives, or it is turned away.
 */
#include "Platform/Services/WechatClient.h"

#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Net/URLComponents.h"
#include "Platform/Services/ProviderExchange.h"
#include "Platform/UI/UIApplication.h"

#include <charconv>

namespace {

constexpr const char* WechatSourceApplication = "wechat";

// Hands out the pointer by reference, so shared() can fill it and reset() can empty it. The reset
// hook is a static too, so it is constructed once, on first use.
WechatClient*& wechatClientSlot() {
    static WechatClient* instance = nullptr;
    static const SharedState::Reset reset(WechatClient::reset);
    return instance;
}

void returnThroughURL(const std::string& appId, int ret) {
    std::string url = appId + "://pay/?returnKey=&ret=" + std::to_string(ret);
    UIApplication::sharedApplication()->deliverOpenURL(url, WechatSourceApplication);
}

} // namespace

WechatClient& WechatClient::shared() {
    auto& instance = wechatClientSlot();
    if (!instance)
        instance = new WechatClient;
    return *instance;
}

// References obtained from shared() dangle after this; the next shared() builds a client with no
// application id and no recorded requests.
void WechatClient::reset() {
    delete wechatClientSlot();
    wechatClientSlot() = nullptr;
}

bool WechatClient::registerApp(const std::string& appId, const std::string&) {
    if (appId.empty())
        return false;
    m_appId = appId;
    return true;
}

bool WechatClient::sendReq(const WechatPayReq& given) {
    // A copy: the caller may hand in one of the recorded requests, which the record moves.
    const WechatPayReq request = given;
    if (m_appId.empty() || !m_installed || request.openID != m_appId)
        return false;
    m_requests.push_back(request);
    // The callback below captures this copy and not the client, which reset() may delete before
    // the provider answers.
    const std::string appId = m_appId;
    if (m_userCancelsNext) {
        // Cleared before the URL is delivered, so a payment started during the delivery is not
        // cancelled as well.
        m_userCancelsNext = false;
        returnThroughURL(appId, -2);
        return true;
    }
    ProviderExchange::post(Settings::shared().wechatProviderURL(),
                           {{"appid", request.openID},
                            {"partnerid", request.partnerId},
                            {"prepayid", request.prepayId},
                            {"noncestr", request.nonceStr},
                            {"timestamp", std::to_string(request.timeStamp)},
                            {"package", request.package},
                            {"sign", request.sign}},
                           [appId](const std::optional<Value>& answer) {
                               // A zero counts as paid just when the field really is a number; no
                               // answer, another type or another code, such as 5, all become -1.
                               returnThroughURL(appId, answer && answer->get("errCode").intValue() == 0 &&
                                                               answer->get("errCode").isNumber()
                                                           ? 0
                                                           : -1);
                           });
    return true;
}

bool WechatClient::handleOpenURL(const std::string& url, WechatClientDelegate* delegate) {
    auto components = URLComponents::parse(url);
    // The scheme is compared as the URL writes it, since the parser may change its case.
    if (m_appId.empty() || !components || components->host() != "pay")
        return false;
    std::string scheme = url.substr(0, url.find(':'));
    if (scheme != m_appId)
        return false;
    WechatBaseResp response;
    response.kind = WechatBaseResp::Kind::Pay;
    std::string ret = components->queryValue("ret").value_or("-1");
    int code = -1;
    auto [end, error] = std::from_chars(ret.data(), ret.data() + ret.size(), code);
    // The whole text must be a number: "-2" gives -2, while "0abc" stops at the "a" and an empty
    // text fails to parse, so both give -1 and cannot pass for success.
    response.errCode = error == std::errc() && end == ret.data() + ret.size() ? code : -1;
    if (delegate)
        delegate->onResp(response);
    return true;
}
