/*
 * Builds the unsigned order text in one pass over a fixed table of keys and property addresses,
 * then over the extra pairs.
 */
#include "Account/Order.h"

std::string Order::description() const {
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"partner", &partner},          {"seller_id", &seller},
        {"out_trade_no", &tradeNO},     {"subject", &productName},
        {"body", &productDescription},  {"total_fee", &amount},
        {"notify_url", &notifyURL},     {"service", &service},
        {"payment_type", &paymentType}, {"_input_charset", &inputCharset},
        {"it_b_pay", &itBPay},          {"show_url", &showUrl},
        {"sign_date", &rsaDate},        {"app_id", &appID},
    };
    std::string text;
    for (const auto& [key, value] : fields) {
        // Tests whether the property is set, not whether it is empty: a subject of "" still writes
        // subject="", while an unset one is left out with its key.
        if (!*value)
            continue;
        // Only the partner pair goes without a leading "&": it is always first.
        if (value != &partner)
            text += "&";
        text += std::string(key) + "=\"" + **value + "\"";
    }
    for (const auto& [key, value] : m_extraParams)
        text += "&" + key + "=\"" + value + "\"";
    return text;
}
