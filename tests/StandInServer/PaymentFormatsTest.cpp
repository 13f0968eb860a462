/*
 * Checks the text and number formats behind the two payment flows, without a server. Signing, key
 * ordering, XML reading, order-string splitting and amount conversion are called directly and
 * compared with fixed results. Parsers return an optional, so a success is asserted before its
 * contents are read, while malformed input must give an empty result. The last test does the same
 * for the encoding, hashing and signature helpers that those formats rely on.
 */
#include "StandInServer/PaymentFormats.h"
#include "StandInServer/StandInCrypto.h"

#include <gtest/gtest.h>

TEST(PaymentFormats, WechatSignatureSortsKeysSkipsEmptyValuesAndAppendsTheKey) {
    // The pairs start in reverse key order, so the expected text comes out right only if the
    // signer sorts them. The empty body and the sign and key entries must be left out, and the
    // secret goes last as key=K.
    PaymentFormats::Fields fields = {
        {"trade_type", "APP"},  {"total_fee", "1"},   {"spbill_create_ip", "196.168.1.1"},
        {"out_trade_no", "R1"}, {"notify_url", "u"},  {"nonce_str", "7"},
        {"mch_id", "m"},        {"device_info", "d"}, {"body", ""},
        {"appid", "a"},         {"sign", "ignored"},  {"key", "ignored"}};
    std::string expectedText = "appid=a&device_info=d&mch_id=m&nonce_str=7&notify_url=u&out_trade_no=R1&"
                               "spbill_create_ip=196.168.1.1&total_fee=1&trade_type=APP&key=K";
    EXPECT_EQ(PaymentFormats::wechatSign(fields, "K"), StandInCrypto::md5HexUpper(expectedText));
    EXPECT_EQ(StandInCrypto::md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(PaymentFormats, KeyOrderComparesDigitRunsByValue) {
    EXPECT_TRUE(PaymentFormats::naturalLess("a2", "a10"));
    EXPECT_FALSE(PaymentFormats::naturalLess("a10", "a2"));
    EXPECT_TRUE(PaymentFormats::naturalLess("appid", "body"));
    // Byte order decides here: 'Z' is 0x5A and 'a' is 0x61. Ignoring case would reverse the
    // answer.
    EXPECT_TRUE(PaymentFormats::naturalLess("Z", "a")) << "case-sensitive";
    EXPECT_TRUE(PaymentFormats::naturalLess("nonce", "nonce_str"));
    // Equal keys are not less than each other, which a sort comparator must guarantee.
    EXPECT_FALSE(PaymentFormats::naturalLess("x", "x"));
}

TEST(PaymentFormats, WechatXmlIsReadFlatAndRefusedOtherwise) {
    auto fields = PaymentFormats::parseWechatXml(
        "<?xml version=\"1.0\"?>\n<xml>\n<return_code><![CDATA[SUCCESS]]></return_code>\n<body>a &amp; "
        "b</body>\n"
        "<empty></empty>\n</xml>");
    ASSERT_TRUE(fields);
    EXPECT_EQ(PaymentFormats::field(*fields, "return_code"), "SUCCESS");
    EXPECT_EQ(PaymentFormats::field(*fields, "body"), "a & b");
    EXPECT_EQ(PaymentFormats::field(*fields, "empty"), "");
    for (const char* bad : {"<xml><a><b>1</b></a></xml>", "<!DOCTYPE x><xml></xml>", "<xml><a>1</b></xml>",
                            "<xml><a>1</a>", "<xml><a>1</a></xml>trailing", "not xml"})
        EXPECT_FALSE(PaymentFormats::parseWechatXml(bad)) << bad;
    auto roundTrip = PaymentFormats::parseWechatXml(PaymentFormats::wechatXml({{"a", "1"}, {"b", "<x>"}}));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(PaymentFormats::field(*roundTrip, "b"), "<x>");
}

TEST(PaymentFormats, AlipayOrderStringSplitsContentFromSignature) {
    // The subject holds both an ampersand and quotes, so cutting at each & or at the next quote
    // would break it. The signature is percent-decoded: ab%2Bc%2F%3D becomes ab+c/=.
    auto order = PaymentFormats::parseAlipayOrder(
        "partner=\"1\"&subject=\"a&b=\"c\"\"&total_fee=\"0.50\"&sign=\"ab%2Bc%2F%3D\"&sign_type=\"RSA\"");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->signedContent, "partner=\"1\"&subject=\"a&b=\"c\"\"&total_fee=\"0.50\"");
    EXPECT_EQ(order->value("subject"), "a&b=\"c\"");
    EXPECT_EQ(order->signature, "ab+c/=");
    EXPECT_EQ(order->signType, "RSA");
    for (const char* bad :
         {"partner=\"1\"", "sign=\"x\"", "partner=\"1\"&sign=\"x\"&extra=\"y\"", "partner=1&sign=\"x\""})
        EXPECT_FALSE(PaymentFormats::parseAlipayOrder(bad)) << bad;
}

TEST(PaymentFormats, AmountsConvertBetweenYuanAndFen) {
    struct Case {
        const char* text;
        // An empty optional means the text must be refused.
        std::optional<int64_t> fen;
    } cases[] = {{"30", 3000},    {"30.00", 3000}, {"0.5", 50},   {"0.50", 50},
                 {"12.34", 1234}, {"", {}},        {"-1.00", {}}, {"1.234", {}},
                 {"1.", {}},      {".5", {}},      {"1e3", {}},   {"12345678901", {}}};
    for (auto& c : cases)
        EXPECT_EQ(PaymentFormats::yuanToFen(c.text), c.fen) << c.text;
    EXPECT_EQ(PaymentFormats::fenToYuanText(3000), "30.00");
    EXPECT_EQ(PaymentFormats::fenToYuanText(5), "0.05");
}

TEST(StandInCrypto, EncodingsRoundTripAndRejectGarbage) {
    // The length is explicit because the first byte is zero and would end a C string: 3 escaped
    // bytes plus 7 characters make 10.
    std::string bytes("\x00\xff\x10 binary", 10);
    EXPECT_EQ(StandInCrypto::base64Decode(StandInCrypto::base64Encode(bytes)), bytes);
    EXPECT_EQ(StandInCrypto::base64Decode("YQ=="), "a");
    EXPECT_FALSE(StandInCrypto::base64Decode("abc"));
    // The flag turns + into a space. The cut-off %2 at the end stays as it is.
    EXPECT_EQ(StandInCrypto::percentDecode("a+b%20c%2", true), "a b c%2");
    EXPECT_EQ(StandInCrypto::percentDecode("a+b", false), "a+b");
    EXPECT_EQ(StandInCrypto::passwordHash("pw", "salt"), StandInCrypto::passwordHash("pw", "salt"));
    EXPECT_NE(StandInCrypto::passwordHash("pw", "salt"), StandInCrypto::passwordHash("pw", "pepper"));
    EXPECT_FALSE(StandInCrypto::verifyRsaSha1("m", "c2ln", "not a key"));
}
