// The WeChat Pay unified order: fields, signature (recomputed with OpenSSL's MD5 over
// the sorted text), XML body and the judgement of the provider's reply.
#include "Account/WXUtil.h"
#include "Account/XMLHelper.h"
#include "Account/payRequsestHandler.h"
#include "Api/RQRecharge.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestValues.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <regex>

namespace {

// Works out the expected signatures apart from the handler: md5Upper hashes a text with OpenSSL,
// and the tests supply the sorted text that ends in this key. The fixture sets up a handler with
// an app id, a merchant number and the key. recharge refills one shared request, so the reference
// it returns changes with the next call. signedReply applies the same rule to build provider
// replies, which the handler then has to accept or refuse.
const std::string kKey = "0123456789abcdef0123456789abcdef";

std::string md5Upper(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Room for two hex digits and the terminating null. The two-digit format keeps leading zeros,
    // so 16 digest bytes give 32 characters.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

// Returns the first value stored under the name. The marker lets a failed comparison tell an
// absent field from an empty one.
std::string field(const payRequsestHandler::Fields& fields, const std::string& key) {
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return "<missing>";
}

} // namespace

class WXPaySigningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handler.init("wx00000000000000aa", "1000000000");
        handler.setKey(kKey);
    }
    const RQRecharge& recharge(float money) {
        request->money = money;
        request->orderNo = Value("R42");
        request->productName = Value("Korvane充值");
        return *request;
    }
    std::shared_ptr<RQRecharge> request = std::make_shared<RQRecharge>();
    // A reply signed the way the provider signs: the same rule, computed here alone.
    std::string signedReply(const std::vector<std::pair<std::string, std::string>>& fields) {
        // A copy is sorted for the signed text, while the XML below keeps the caller's order, so
        // the handler has to do its own sorting to reach the same signature.
        std::vector<std::pair<std::string, std::string>> sorted = fields;
        std::sort(sorted.begin(), sorted.end());
        std::string text;
        // An empty value is left out of the signed text but still gets its XML element. Each pair
        // ends in &, so "key=" can follow directly.
        for (auto& [k, v] : sorted)
            if (!v.empty())
                text += k + "=" + v + "&";
        std::string xml = "<xml>";
        for (auto& [k, v] : fields)
            xml += "<" + k + "><![CDATA[" + v + "]]></" + k + ">";
        return xml + "<sign>" + md5Upper(text + "key=" + kKey) + "</sign></xml>";
    }

    TestHome home;
    payRequsestHandler handler;
};

TEST_F(WXPaySigningTest, TheUnifiedOrderIsSignedOverItsSortedFields) {
    auto fields = handler.unifiedOrderFields(recharge(30));
    ASSERT_TRUE(fields);
    // The price of 30 goes out in hundredths, as 30 * 100 = 3000, without a decimal point.
    EXPECT_EQ(field(*fields, "total_fee"), "3000");
    EXPECT_EQ(field(*fields, "notify_url"), "http://127.0.0.1:8080/api/payment/updatePay");
    EXPECT_EQ(field(*fields, "spbill_create_ip"), "196.168.1.1");
    EXPECT_EQ(field(*fields, "device_info"), "korvane-ios");
    const std::string nonce = field(*fields, "nonce_str");
    EXPECT_TRUE(std::regex_match(nonce, std::regex("[0-9a-f]{32}"))) << nonce;
    // A second order for the same recharge must carry a new nonce.
    EXPECT_NE(field(*handler.unifiedOrderFields(recharge(30)), "nonce_str"), nonce);

    // The expected text is spelled out by hand with the names in order. The nonce is random, so it
    // is taken from the order itself, and the key comes last, outside the sorting.
    std::string text =
        "appid=wx00000000000000aa&body=Korvane充值&device_info=korvane-ios&mch_id=1000000000&"
        "nonce_str=" +
        nonce +
        "&notify_url=http://127.0.0.1:8080/api/payment/updatePay&out_trade_no=R42&spbill_create_"
        "ip=196.168.1.1&total_fee=3000&trade_type=APP&key=" +
        kKey;
    EXPECT_EQ(handler.createMd5Sign(*fields), md5Upper(text));

    // Empty values, "sign" and "key" stay out of the text; digit runs sort by value.
    payRequsestHandler::Fields odd = {{"b", ""}, {"a10", "x"}, {"a9", "y"}, {"sign", "S"}, {"key", "K"}};
    // Compared by characters, a10 would come before a9 because 1 is lower than 9; compared by
    // number, 9 comes before 10.
    EXPECT_EQ(handler.createMd5Sign(odd), md5Upper("a9=y&a10=x&key=" + kKey));
}

TEST_F(WXPaySigningTest, AmountsGoInFen) {
    // 0.01f lies slightly below 0.01, so times 100 it is about 0.99999998, and cutting off the
    // fraction would give 0. The row expects 1.
    for (auto [money, fen] : std::vector<std::pair<float, std::string>>{
             {0.01f, "1"}, {12.34f, "1234"}, {100, "10000"}, {30, "3000"}, {0.5f, "50"}})
        EXPECT_EQ(field(*handler.unifiedOrderFields(recharge(money)), "total_fee"), fen) << money;
}

TEST_F(WXPaySigningTest, TheBodyHasOneElementPerLineWithValuesEscaped) {
    payRequsestHandler::Fields fields = {{"appid", "wx1"}, {"body", "a<b>&\"c'"}, {"attach", ""}};
    // The signature covers the raw text of `body`, not its escaped form. The empty `attach` keeps
    // its element but has no part in the signature.
    std::string xml = handler.genPackage(fields);
    EXPECT_EQ(
        xml,
        "<xml>\n<appid>wx1</appid>\n<body>a&lt;b&gt;&amp;&quot;c&apos;</body>\n<attach></attach>\n<sign>" +
            md5Upper("appid=wx1&body=a<b>&\"c'&key=" + kKey) + "</sign>\n</xml>");
    // The escaped body reads back as the value that was signed.
    XMLHelper reader;
    ASSERT_TRUE(reader.startParse(bytesOf(xml)));
    EXPECT_EQ(reader.getDict().at("body"), "a<b>&\"c'");
}

TEST_F(WXPaySigningTest, RepliesAreJudged) {
    const std::vector<std::pair<std::string, std::string>> good = {
        {"return_code", "SUCCESS"}, {"return_msg", "OK"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx42"}};
    std::string goodReply = signedReply(good);
    std::string lowerSign;
    {
        // The same reply with the sign in lower case.
        auto start = goodReply.find("<sign>") + 6;
        auto end = goodReply.find("</sign>");
        std::string sign = goodReply.substr(start, end - start);
        // Nothing but the letter case changes, so the "wrong sign" row also shows that signatures
        // are compared case-sensitively.
        std::transform(sign.begin(), sign.end(), sign.begin(), ::tolower);
        lowerSign = goodReply.substr(0, start) + sign + goodReply.substr(end);
    }
    // One reply and its verdict. An absent `reply` means that no answer came at all, which is not
    // the same as an empty one. An error code of 0 does not promise a prepay id: a correctly
    // signed reply with a failed result, or one without an id, gives 0 and no id, so callers must
    // look at both.
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        std::optional<std::string> prepayId;
        long errcode;
    };
    // Code 1 goes with a signature that does not match. Code 2 goes with a reply that is absent,
    // is not XML, declares a document type or has return_code FAIL, even when that FAIL is
    // properly signed.
    const Case cases[] = {
        {"signed success", goodReply, "wx42", 0},
        {"one line, no CDATA",
         "<xml><return_code>SUCCESS</return_code><result_code>SUCCESS</result_code><prepay_id>wx7</"
         "prepay_id><sign>" +
             md5Upper("prepay_id=wx7&result_code=SUCCESS&return_code=SUCCESS&key=" + kKey) + "</sign></xml>",
         "wx7", 0},
        {"text split by entities, a line break and CDATA",
         "<xml>\n<return_code>SUCCESS</return_code>\n<result_code>SUCCESS</result_code>\n<prepay_id>wx9</"
         "prepay_id>\n"
         "<return_msg>a&amp;b\nc<![CDATA[<d>]]></return_msg>\n<sign>" +
             md5Upper("prepay_id=wx9&result_code=SUCCESS&return_code=SUCCESS&return_msg=a&b\nc<d>&key=" +
                      kKey) +
             "</sign>\n</xml>",
         "wx9", 0},
        {"FAIL", signedReply({{"return_code", "FAIL"}, {"return_msg", "签名错误"}}), std::nullopt, 2},
        {"wrong sign", lowerSign, std::nullopt, 1},
        {"result FAIL",
         signedReply({{"return_code", "SUCCESS"}, {"result_code", "FAIL"}, {"err_code", "ORDERPAID"}}),
         std::nullopt, 0},
        {"no prepay id", signedReply({{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}}), std::nullopt,
         0},
        {"not XML", std::string("<html>502</html"), std::nullopt, 2},
        {"document type", "<!DOCTYPE xml [<!ENTITY e \"SUCCESS\">]><xml><return_code>&e;</return_code></xml>",
         std::nullopt, 2},
        {"no reply", std::nullopt, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        // A new handler for each row keeps the error code and debug text of one reply from showing
        // up in the next.
        payRequsestHandler fresh;
        fresh.init("wx00000000000000aa", "1000000000");
        fresh.setKey(kKey);
        std::optional<Value::Bytes> reply;
        if (c.reply)
            reply = bytesOf(*c.reply);
        EXPECT_EQ(fresh.prepayIdFromReply(reply), c.prepayId) << c.name;
        EXPECT_EQ(fresh.getLasterrCode(), c.errcode) << c.name;
        // The debug text must not contain the signing key, whichever way the reply was judged.
        EXPECT_EQ(fresh.getDebugifo().find(kKey), std::string::npos) << c.name;
    }
}

TEST_F(WXPaySigningTest, DigestsAndNonces) {
    // The two digests differ in letter case: MD5 comes back in capitals, SHA-1 in small letters.
    EXPECT_EQ(WXUtil::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(WXUtil::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_NE(WXUtil::randomNonce(), WXUtil::randomNonce());
}
