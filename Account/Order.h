#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Order is one Alipay order before signing. description() writes it as the
// provider's order string: each set property as key="value" in a fixed order, joined
// by "&" and starting with the partner pair, then the extra pairs. Values go in as they
// are, so callers put only values without double quotes in it (AlipayHelper checks the
// order number; the other values come from the settings and the app itself).
class Order {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::optional<std::string> partner;
    std::optional<std::string> seller;
    std::optional<std::string> tradeNO;
    std::optional<std::string> productName;
    std::optional<std::string> productDescription;
    std::optional<std::string> amount;
    std::optional<std::string> notifyURL;
    std::optional<std::string> service;
    std::optional<std::string> paymentType;
    std::optional<std::string> inputCharset;
    std::optional<std::string> itBPay;
    std::optional<std::string> showUrl;
    std::optional<std::string> rsaDate;
    std::optional<std::string> appID;

    // Further pairs; nothing fills them.
    const Pairs& extraParams() const { return m_extraParams; }

    std::string description() const;

  private:
    Pairs m_extraParams;
};
