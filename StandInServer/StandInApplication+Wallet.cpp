/*
 * Carries a recharge from its order to the credited balance and lists the balance history.
 * paymentPrePay creates a RechargeOrder of type 1 or 2. Type 1 goes through wechatUnifiedOrder,
 * which issues a prepay id, and then wechatCompletePayment; type 2 goes straight to
 * alipayCompletePayment. Both paths end in creditRecharge, which marks the order paid, raises the
 * balance, records the movement and sends the notice. The three provider methods lock m_mutex
 * themselves, while the rest rely on the caller's lock. Amounts are held in fen, 100 to the yuan.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <algorithm>
#include <stdexcept>

using namespace StandInValues;

namespace {

constexpr int kPageSize = 10;
constexpr long long kMaxPage = 1000000;

} // namespace

// MARK: - Wallet endpoints

ApiAnswer StandInApplication::rechargeHistory(const ApiCall& call) {
    // Remains 1 when the field is empty or not a number, since std::stoll then throws and the last
    // handler leaves it alone.
    long long page = 1;
    try {
        // Far past the last page is still past it; the bound keeps the arithmetic in range.
        page = std::clamp(std::stoll(call.field("page")), 1LL, kMaxPage);
    } catch (const std::out_of_range&) {
        // A number too large for long long still has a clear direction: a negative one means the
        // first page, a positive one the bound.
        page = call.field("page")[0] == '-' ? 1 : kMaxPage;
    } catch (...) {
    }
    // Collected newest first and in full, because the total is needed for the page count as well
    // as for the slice.
    std::vector<const BalanceMove*> moves;
    for (auto it = m_balanceMoves.rbegin(); it != m_balanceMoves.rend(); ++it)
        if (it->userId == call.userId)
            moves.push_back(&*it);
    StandInJson list = StandInJson::array();
    // Not null here, as call() has already checked that the session's user exists.
    const User* user = userById(call.userId);
    // With 23 movements, page 3 starts at index 20 and lists three rows. A page past the end
    // starts beyond the last movement and gives an empty list.
    for (size_t i = static_cast<size_t>((page - 1) * kPageSize); i < moves.size() && list.size() < kPageSize;
         ++i) {
        const BalanceMove& move = *moves[i];
        list.push_back({{"id", move.id},
                        {"name", move.name},
                        {"mark", move.mark},
                        {"money", PaymentFormats::fenToYuanText(move.fen)},
                        {"isPayout", move.payout ? 1 : 0},
                        {"payWay", move.payWay},
                        {"contents", move.name},
                        {"opUid", nullptr},
                        {"opName", nullptr},
                        {"userId", move.userId},
                        {"userName", user->displayName},
                        {"isValid", 1},
                        {"createTime", move.createTime},
                        {"updateTime", move.createTime}});
    }
    long long total = static_cast<long long>(moves.size());
    // The page count rounds up: 23 rows give (23 + 9) / 10 = 3 pages, and no rows give 0. The
    // current page is returned as clamped, even when it lies past the last one.
    StandInJson data = {{"list", list},
                        {"currentPage", page},
                        {"totalPage", (total + kPageSize - 1) / kPageSize},
                        {"rowsPerPage", kPageSize},
                        {"totalRows", total}};
    return ApiAnswer::success(kDone, data);
}

ApiAnswer StandInApplication::paymentPrePay(const ApiCall& call) {
    auto fen = PaymentFormats::yuanToFen(call.field("money"));
    // The upper limit of 500000 fen is 5,000 yuan, itself still allowed. The test for a missing
    // value must stay first, as the others dereference it.
    if (!fen || *fen <= 0 || *fen > 500000)
        return ApiAnswer::failure("充值金额不正确");
    int type = call.field("type") == "1" ? 1 : call.field("type") == "2" ? 2 : 0;
    if (type == 0)
        return ApiAnswer::failure("支付方式不正确");
    // The order starts unpaid and nothing is credited yet; the type chosen here decides which
    // provider method can complete it.
    RechargeOrder order{newNumber("R"), call.userId, *fen, type, false, {}, nowText()};
    // Copied before the order is moved into the map, because the number serves as the key and as
    // the answer.
    std::string orderNo = order.orderNo;
    m_rechargeOrders.emplace(orderNo, std::move(order));
    return ApiAnswer::success("下单成功", orderNo);
}

void StandInApplication::addBalanceMove(long long userId, std::string name, int64_t fen, bool payout,
                                        std::string payWay) {
    // Writes only the history entry. The balance itself is the caller's to change, as
    // creditRecharge does, or the two drift apart.
    BalanceMove move;
    move.id = m_nextId++;
    move.userId = userId;
    move.name = std::move(name);
    move.fen = fen;
    move.payout = payout;
    move.payWay = std::move(payWay);
    move.createTime = nowText();
    m_balanceMoves.push_back(std::move(move));
}

// MARK: - Payment provider

std::optional<std::string> StandInApplication::creditRecharge(const std::string& orderNo, int type,
                                                              int64_t fen) {
    // Returns nothing on success and the error text otherwise. The type has to match, so an order
    // placed for one provider can't be completed through the other.
    auto it = m_rechargeOrders.find(orderNo);
    if (it == m_rechargeOrders.end() || it->second.type != type)
        return "订单不存在";
    RechargeOrder& order = it->second;
    if (order.fen != fen)
        return "支付金额与订单金额不符";
    // Credit at most once: a payment seen again finds the order paid.
    if (order.paid)
        return "该订单已支付";
    // Looked up before anything is changed, so a failure here leaves the order unpaid and the
    // balance as it was.
    User* user = userById(order.userId);
    if (!user)
        return "订单不存在";
    order.paid = true;
    user->balanceFen += fen;
    user->totalRechargedFen += fen;
    std::string payWay = type == 1 ? "微信支付" : "支付宝";
    addBalanceMove(user->id, "余额充值", fen, false, payWay);
    notifyBalance(user->id, fen, payWay);
    return std::nullopt;
}

std::string StandInApplication::wechatUnifiedOrder(const std::string& xml) {
    std::lock_guard lock(m_mutex);
    // Answers a request that can't be accepted at all. Such an answer carries no signature, unlike
    // the order errors further down, which come back signed with return_code SUCCESS and
    // result_code FAIL.
    auto fail = [&](const std::string& message) {
        return PaymentFormats::wechatXml({{"return_code", "FAIL"}, {"return_msg", message}});
    };
    auto fields = PaymentFormats::parseWechatXml(xml);
    if (!fields)
        return fail("XML格式错误");
    // Without a key a matching signature would prove nothing, so the request is refused before any
    // signature is compared.
    if (m_provider.wechatMerchantKey.empty())
        return fail("商户未配置");
    auto value = [&](const char* key) { return PaymentFormats::field(*fields, key).value_or(""); };
    if (value("appid") != m_provider.wechatAppId || value("mch_id") != m_provider.wechatMerchantId)
        return fail("商户号或应用号错误");
    if (!StandInCrypto::equalConstantTime(PaymentFormats::wechatSign(*fields, m_provider.wechatMerchantKey),
                                          value("sign")))
        return fail("签名错误");

    PaymentFormats::Fields reply = {{"return_code", "SUCCESS"},
                                    {"return_msg", "OK"},
                                    {"appid", m_provider.wechatAppId},
                                    {"mch_id", m_provider.wechatMerchantId},
                                    {"device_info", value("device_info")},
                                    {"nonce_str", StandInCrypto::randomHex(16)}};
    auto order = m_rechargeOrders.find(value("out_trade_no"));
    // The first check that fails names the error. The fee is compared as text in fen, so an order
    // of 50 yuan needs exactly "5000".
    std::string error;
    if (order == m_rechargeOrders.end() || order->second.type != 1)
        error = "ORDERNOTEXIST";
    else if (order->second.paid)
        error = "ORDERPAID";
    else if (std::to_string(order->second.fen) != value("total_fee"))
        error = "PARAM_ERROR";
    if (error.empty()) {
        // Each accepted request issues a new prepay id. Earlier ids stay in m_prepayOrders and
        // lead to the same order, whose paid flag stops a second credit.
        std::string prepayId = "wx" + StandInCrypto::randomHex(14);
        order->second.prepayId = prepayId;
        m_prepayOrders[prepayId] = order->first;
        reply.emplace_back("result_code", "SUCCESS");
        reply.emplace_back("prepay_id", prepayId);
        reply.emplace_back("trade_type", "APP");
    } else {
        reply.emplace_back("result_code", "FAIL");
        reply.emplace_back("err_code", error);
        reply.emplace_back("err_code_des", error == "ORDERPAID"     ? "该订单已支付"
                                           : error == "PARAM_ERROR" ? "支付金额与订单金额不符"
                                                                    : "订单不存在");
    }
    // Must be added last: the signature covers the fields present at this point, and one appended
    // later would not be covered.
    reply.emplace_back("sign", PaymentFormats::wechatSign(reply, m_provider.wechatMerchantKey));
    return PaymentFormats::wechatXml(reply);
}

StandInJson StandInApplication::wechatCompletePayment(const StandInFields& payRequest) {
    std::lock_guard lock(m_mutex);
    auto result = [](int code, const std::string& message) {
        return StandInJson{{"errCode", code}, {"errStr", message}};
    };
    auto value = [&](const char* key) { return PaymentFormats::field(payRequest, key).value_or(""); };
    if (m_provider.wechatMerchantKey.empty())
        return result(-1, "商户未配置");
    // The pay request is signed over exactly these six fields.
    PaymentFormats::Fields signedFields;
    // A missing field enters as empty text rather than being refused here.
    for (const char* key : {"appid", "noncestr", "package", "partnerid", "prepayid", "timestamp"})
        signedFields.emplace_back(key, value(key));
    if (!StandInCrypto::equalConstantTime(
            PaymentFormats::wechatSign(signedFields, m_provider.wechatMerchantKey), value("sign")))
        return result(-1, "签名错误");
    if (value("appid") != m_provider.wechatAppId || value("partnerid") != m_provider.wechatMerchantId ||
        value("package") != "Sign=WXPay")
        return result(-1, "参数错误");
    // The prepay id leads to the order number, and that number to the order.
    auto prepay = m_prepayOrders.find(value("prepayid"));
    if (prepay == m_prepayOrders.end())
        return result(-1, "订单不存在");
    auto order = m_rechargeOrders.find(prepay->second);
    if (order == m_rechargeOrders.end())
        return result(-1, "订单不存在");
    // The pay request carries no amount, so the order's own is passed and the comparison in
    // creditRecharge can't fail. The fee was already matched when the prepay id was issued.
    if (auto error = creditRecharge(order->first, 1, order->second.fen))
        return result(-1, *error);
    return result(0, "");
}

StandInJson StandInApplication::alipayCompletePayment(const std::string& orderString) {
    std::lock_guard lock(m_mutex);
    auto result = [](const char* status, const std::string& memo) {
        return StandInJson{{"resultStatus", status}, {"memo", memo}, {"result", ""}};
    };
    auto order = PaymentFormats::parseAlipayOrder(orderString);
    if (!order)
        return result("4000", "订单信息格式错误");
    // Verified before any value in the order string is acted on, since the order number and the
    // amount are taken from that string.
    if (order->signType != "RSA" ||
        !StandInCrypto::verifyRsaSha1(order->signedContent, order->signature, m_provider.alipayPublicKeyPem))
        return result("4000", "签名验证失败");
    if (order->value("partner").value_or("") != m_provider.alipayPartner ||
        order->value("seller_id").value_or("") != m_provider.alipaySeller)
        return result("4000", "商户信息错误");
    if (order->value("service").value_or("") != "mobile.securitypay.pay")
        return result("4000", "接口名称错误");
    auto fen = PaymentFormats::yuanToFen(order->value("total_fee").value_or(""));
    if (!fen)
        return result("4000", "支付金额与订单金额不符");
    // The amount here is the one stated in the signed string, so creditRecharge really compares it
    // with the order.
    if (auto error = creditRecharge(order->value("out_trade_no").value_or(""), 2, *fen))
        return result("4000", *error);
    StandInJson answer = result("9000", "支付成功");
    // Returns the order text up to its signature with a success mark in place of the signature
    // fields. If "&sign=" were absent, find would give npos and the whole string would be kept.
    answer["result"] = orderString.substr(0, orderString.find("&sign=")) + "&success=\"true\"";
    return answer;
}
