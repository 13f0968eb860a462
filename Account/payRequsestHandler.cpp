/*
 * Places a WeChat Pay order and turns the answer into the signed fields that open the payment.
 * sendPay builds the order fields, sendPrepay posts them as signed XML, and prepayIdFromReply
 * checks the reply and extracts the prepay ID, which sendPay then signs again with a new nonce and
 * a timestamp. createMd5Sign serves all three signatures: the order's, the reply's and the final
 * request's. init and setKey must come before sendPay, and the steps add to m_debugInfo until
 * getDebugifo takes it.
 */
#include "Account/payRequsestHandler.h"

#include "Account/WXUtil.h"
#include "Account/XMLHelper.h"
#include "Api/RQBase.h"
#include "Api/RQRecharge.h"
#include "Platform/Core/Settings.h"
#include "Util/NumericCompare.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Works in one pass over the original characters, so the ampersands it writes are not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c".
std::string escapedXMLText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A missing field gives nullopt, which compares unequal to "SUCCESS", so the status checks treat
// it as a failure.
std::optional<std::string> fieldValue(const std::map<std::string, std::string>& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? std::nullopt : std::optional<std::string>(it->second);
}

} // namespace

bool payRequsestHandler::init(const std::string& appId, const std::string& mchId) {
    payUrl = Settings::shared().wechatUnifiedOrderURL();
    m_debugInfo.clear();
    m_appid = appId;
    m_mchid = mchId;
    return true;
}

std::string payRequsestHandler::getDebugifo() {
    std::string text = std::move(m_debugInfo);
    // A moved-from string has unspecified contents, so it is cleared to make sure a second call
    // starts from empty text.
    m_debugInfo.clear();
    return text;
}

// Sorts pointers, which leaves the caller's field order alone and copies no strings. With key K,
// the fields b=2, a=1 and an empty c give the text "a=1&b=2&key=K", whose MD5 is the signature.
std::string payRequsestHandler::createMd5Sign(const Fields& fields) const {
    std::vector<const std::pair<std::string, std::string>*> sorted;
    for (const auto& field : fields)
        sorted.push_back(&field);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
        return compareNumerically(a->first, b->first) == ComparisonResult::Ascending;
    });
    std::string text;
    for (const auto* field : sorted) {
        // Skipping "sign" lets a reply be checked with its own signature still among the fields.
        if (field->second.empty() || field->first == "sign" || field->first == "key")
            continue;
        text += field->first + "=" + field->second + "&";
    }
    text += "key=" + m_spkey;
    return WXUtil::md5(text);
}

// The signature covers the raw values and only the XML text is escaped, since a parser at the
// other end restores the raw values before they are checked.
std::string payRequsestHandler::genPackage(const Fields& fields) const {
    std::string sign = createMd5Sign(fields);
    std::string xml = "<xml>\n";
    for (const auto& [key, value] : fields)
        xml += "<" + key + ">" + escapedXMLText(value) + "</" + key + ">\n";
    xml += "<sign>" + sign + "</sign>\n</xml>";
    return xml;
}

std::optional<std::string> payRequsestHandler::sendPrepay(const Fields& fields) {
    std::string body = genPackage(fields);
    m_debugInfo += "API链接:" + payUrl + "\n";
    m_debugInfo += "发送的xml:" + body + "\n";
    auto reply = WXUtil::httpSend(payUrl, "POST", body);
    m_debugInfo +=
        "服务器返回：\n" + (reply ? std::string(reply->begin(), reply->end()) : std::string()) + "\n\n";

    // A failed exchange goes the same way as a bad reply: with no bytes the dictionary stays empty
    // and the return_code check refuses it.
    return prepayIdFromReply(reply);
}

// The order of checks matters: return_code first, then the signature, and only then result_code
// and prepay_id, so neither of those is acted on before the signature matches. m_lastErrcode
// becomes 2 when return_code is not a success and 1 when the signatures differ.
std::optional<std::string> payRequsestHandler::prepayIdFromReply(const std::optional<Value::Bytes>& reply) {
    XMLHelper parser;
    if (reply)
        parser.startParse(*reply);
    const auto& dictionary = parser.getDict();
    if (fieldValue(dictionary, "return_code") != "SUCCESS") {
        m_lastErrcode = 2;
        m_debugInfo += "接口返回错误！！！\n";
        return std::nullopt;
    }
    Fields replyFields(dictionary.begin(), dictionary.end());
    std::string computed = createMd5Sign(replyFields);
    // A reply without a signature yields an empty string, which cannot equal a 32-digit digest, so
    // it is refused.
    std::string received = fieldValue(dictionary, "sign").value_or("");
    if (computed != received) {
        m_lastErrcode = 1;
        m_debugInfo += "gen_sign=" + computed + "\n   _sign=" + received + "\n";
        m_debugInfo += "服务器返回签名验证错误！！！\n";
        return std::nullopt;
    }
    if (fieldValue(dictionary, "result_code") != "SUCCESS")
        return std::nullopt;
    auto prepayId = fieldValue(dictionary, "prepay_id");
    if (!prepayId || prepayId->empty())
        return std::nullopt;
    m_debugInfo += "获取预支付交易标示成功！\n";
    return prepayId;
}

std::optional<payRequsestHandler::Fields>
payRequsestHandler::unifiedOrderFields(const RQRecharge& request) const {
    auto nonce = WXUtil::randomNonce();
    if (!nonce)
        return std::nullopt;
    char fen[64];
    // The fee is sent in hundredths as a whole number. 19.99 * 100 can land just below 1999;
    // "%.0f" rounds it to "1999", where cutting off the fraction would give "1998".
    std::snprintf(fen, sizeof fen, "%.0f", static_cast<double>(request.money) * 100.0);
    return Fields{
        {"appid", m_appid},
        {"mch_id", m_mchid},
        {"device_info", "korvane-ios"},
        {"nonce_str", *nonce},
        {"trade_type", "APP"},
        {"body", request.productName.str().value_or("")},
        {"notify_url", RQBase::apiURL("payment/updatePay")},
        {"out_trade_no", request.orderNo.str().value_or("")},
        {"spbill_create_ip", "196.168.1.1"},
        {"total_fee", fen},
    };
}

std::optional<payRequsestHandler::Fields> payRequsestHandler::sendPay(const RQRecharge& request) {
    auto orderFields = unifiedOrderFields(request);
    // Without order fields nothing is sent, and both failures share the branch below.
    auto prepayId = orderFields ? sendPrepay(*orderFields) : std::nullopt;
    if (!prepayId) {
        m_debugInfo += "获取prepayid失败！\n";
        return std::nullopt;
    }
    auto nonce = WXUtil::randomNonce();
    if (!nonce)
        return std::nullopt;
    std::string timestamp = std::to_string(static_cast<long>(std::time(nullptr)));
    // WXPayHelper looks these values up by exact name, and a name changed here alone would reach
    // the payment request as an empty string.
    Fields fields = {
        {"appid", m_appid},     {"noncestr", *nonce},     {"package", "Sign=WXPay"},
        {"partnerid", m_mchid}, {"timestamp", timestamp}, {"prepayid", *prepayId},
    };
    // Signed once all other fields are in place; a value changed after this would no longer match
    // the signature.
    std::string sign = createMd5Sign(fields);
    fields.emplace_back("sign", sign);
    m_debugInfo += "第二步签名成功，sign＝" + sign + "\n";
    return fields;
}
