#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// PaymentFormats reads and writes the two providers' wire formats as the payment
// provider stand-in sees them: the Alipay order string (pairs key="value" joined by
// "&", then the URL-escaped Base64 RSA signature and its type) and the WeChat Pay
// documents (a flat XML element list signed with MD5 over the sorted fields and the
// merchant key). Pure functions; no state.
class PaymentFormats {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct AlipayOrder {
        Fields pairs;              // every pair before the signature, in order
        std::string signedContent; // the exact text the signature covers
        std::string signature;     // Base64, URL escapes removed
        std::string signType;
        std::optional<std::string> value(std::string_view key) const;
    };
    // Nullopt when the text is not an order string followed by its signature pairs.
    static std::optional<AlipayOrder> parseAlipayOrder(std::string_view text);

    // The WeChat Pay signature: the non-empty fields other than "sign" and "key",
    // sorted by key with digit runs compared by value, as key=value&, then key=<merchant
    // key>, MD5 in upper-case hex.
    static std::string wechatSign(const Fields& fields, std::string_view merchantKey);
    // Number-aware, case-sensitive key order used by the signature.
    static bool naturalLess(std::string_view a, std::string_view b);

    // Reads a flat <xml><name>text</name>...</xml> document (CDATA allowed). Nullopt for
    // anything else, including nested elements and document type declarations.
    static std::optional<Fields> parseWechatXml(std::string_view text);
    // Writes the fields as such a document, one element per line, texts in CDATA.
    static std::string wechatXml(const Fields& fields);

    static std::optional<std::string> field(const Fields& fields, std::string_view key);

    // "30", "30.5" or "30.00" yuan to fen; nullopt for anything else or a negative.
    static std::optional<int64_t> yuanToFen(std::string_view text);
    // Fen as "30.00".
    static std::string fenToYuanText(int64_t fen);
};
