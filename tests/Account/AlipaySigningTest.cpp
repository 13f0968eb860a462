// The Alipay order string and its signature, checked against OpenSSL on its own.
#include "Account/AlipayHelper.h"
#include "Account/MD5DataSigner.h"
#include "Account/RSADataSigner.h"
#include "Account/RSADataVerifier.h"
#include "Api/RQRecharge.h"
#include "Platform/Core/Settings.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/PaymentKeys.h"
#include "tests/Support/TestHome.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

// Undoes the percent-escaping. The length comes from curl and not from a terminator, so zero bytes
// would survive. The buffer belongs to the caller and has to be released with curl_free once
// copied.
std::string percentDecoded(const std::string& text) {
    int length = 0;
    char* plain = curl_easy_unescape(nullptr, text.c_str(), static_cast<int>(text.size()), &length);
    std::string result(plain, static_cast<size_t>(length));
    curl_free(plain);
    return result;
}

// Fills and returns one shared request. Each call overwrites the previous one, so the reference
// has to be used before the next call; the tests pass it straight to orderFor().
const RQRecharge& recharge(float money, std::string orderNo = "R20261217000042") {
    static auto request = std::make_shared<RQRecharge>();
    request->money = money;
    request->orderNo = Value(orderNo);
    request->productName = Value("Korvane充值");
    request->productDescription = Value("Korvane充值");
    return *request;
}

} // namespace

class AlipaySigningTest : public ::testing::Test {
  protected:
    // A fresh home for each test, since googletest makes a new fixture object every time.
    TestHome home;
    // Made on first use and then shared by the tests of this fixture, because making RSA keys is
    // slow. Tests that need a damaged key work on a copy.
    static PaymentKeys& keys() {
        static PaymentKeys shared;
        return shared;
    }
};

TEST_F(AlipaySigningTest, TheOrderStringHoldsTheTwelvePairsInOrder) {
    struct Case {
        float money;
        const char* fee;
    };
    // Amounts are floats but the fee is text with two decimals: 0.5 gives 0.50, and 12.34, which a
    // float cannot hold exactly, must still come out as 12.34.
    for (const Case& c :
         {Case{100, "100.00"}, Case{0.5f, "0.50"}, Case{30, "30.00"}, Case{12.34f, "12.34"}}) {
        auto order = AlipayHelper::orderFor(recharge(c.money));
        ASSERT_TRUE(order);
        // The string is compared whole because the signature covers it byte for byte; a changed
        // order, quote or separator would be a different message.
        EXPECT_EQ(
            order->description(),
            std::string("partner=\"1000000000000000\"&seller_id=\"payments@example.com\"&out_trade_no="
                        "\"R20261217000042\"&subject=\"Korvane充值\"&body=\"Korvane充值\"&total_fee=\"") +
                c.fee +
                "\"&notify_url=\"http://127.0.0.1:8080/api/payment/updatePay4Zfb\"&service=\"mobile."
                "securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url="
                "\"https://m.example.com\"")
            << c.money;
    }
}

TEST_F(AlipaySigningTest, OnlyOrderNumbersThatWouldBreakTheQuotedStringAreRefused) {
    // An empty number, a quote that would end the value early and add a second total_fee pair, and
    // control characters up to 0x7f each give no order at all.
    for (const char* bad : {"", "R1\"&total_fee=\"0.01", "R1\n", "R1\r", "R\t1", "R1\x7f", "R\x01"})
        EXPECT_FALSE(AlipayHelper::orderFor(recharge(30, bad))) << bad;
    // Spaces, hyphens, underscores and non-ASCII text do not disturb the quoting, so they pass and
    // appear unchanged between the quotes.
    for (const char* good : {"R20261217000042abc", "R-2026-1217_0042", "2026_12_17-42", "R 1", "订单1"}) {
        auto order = AlipayHelper::orderFor(recharge(30, good));
        ASSERT_TRUE(order) << good;
        EXPECT_NE(order->description().find(std::string("&out_trade_no=\"") + good + "\"&"), std::string::npos)
            << good;
    }
}

TEST_F(AlipaySigningTest, TheSignatureVerifiesWithThePublicKeyAlone) {
    auto order = AlipayHelper::orderFor(recharge(30));
    ASSERT_TRUE(order);
    auto final = AlipayHelper::signedOrderString(*order, keys().privateBase64);
    ASSERT_TRUE(final);
    const std::string content = order->description();
    // The signed string must begin with the very text that was signed; only the part after it is
    // taken to pieces below.
    ASSERT_EQ(final->rfind(content, 0), 0u);
    const std::string tail = final->substr(content.size());
    ASSERT_EQ(tail.rfind("&sign=\"", 0), 0u);
    ASSERT_TRUE(tail.ends_with("\"&sign_type=\"RSA\""));
    // Cuts out the signature: 7 is the length of the opening &sign=" and 17 that of the closing
    // "&sign_type="RSA", both checked just above.
    std::string escaped = tail.substr(7, tail.size() - 7 - 17);
    // Base64 uses +, / and =, which must be escaped here, and a bare quote would end the value.
    EXPECT_EQ(escaped.find_first_of("+/=\""), std::string::npos) << escaped;

    std::string base64 = percentDecoded(escaped);
    // Base64 turns every 3 bytes into 4 characters, rounded up: 128 bytes make 43 groups, so 172
    // characters.
    EXPECT_EQ(base64.size(), 172u) << "a 1024-bit key gives 128 bytes";
    EXPECT_TRUE(keys().verify(content, PaymentKeys::unbase64(base64)));
    // One added space must break the signature, which shows that the check above depends on the
    // content.
    EXPECT_FALSE(keys().verify(content + " ", PaymentKeys::unbase64(base64)));
    // The app's own verifier takes the base64 text as it is and must agree with the separate
    // check, for the right content and for a wrong one.
    EXPECT_TRUE(RSADataVerifier(keys().publicBase64).verifyString(content, base64));
    EXPECT_FALSE(RSADataVerifier(keys().publicBase64).verifyString("partner=\"x\"", base64));
}

TEST_F(AlipaySigningTest, TheSignatureIsSizedFromTheKey) {
    PaymentKeys large(3072);
    auto signature = NewRSADataSigner(large.privateBase64)->signString("partner=\"1\"");
    ASSERT_TRUE(signature) << "a 3072-bit signature does not fit 256 bytes";
    // signString() returns base64 that is already percent-escaped, so two decodings lead back to
    // the raw bytes.
    std::string bytes = PaymentKeys::unbase64(percentDecoded(*signature));
    // A signature is as long as the modulus: 3072 / 8 = 384 bytes.
    EXPECT_EQ(bytes.size(), 384u);
    EXPECT_TRUE(large.verify("partner=\"1\"", bytes));
}

TEST_F(AlipaySigningTest, KeyTextIsFormattedAsPemOfSeventyNineCharacterLines) {
    const std::string header = RSADataSigner::pemHeader() + "\n";
    const std::string footer = "\n" + RSADataSigner::pemFooter();
    std::string key(200, 'A');
    // The line break in the middle of the key must vanish before the text is wrapped anew. The 200
    // characters then make lines of 79, 79 and 42.
    std::string pem = RSADataSigner::formatPrivateKey(key.substr(0, 100) + "\r\n" + key.substr(100));
    EXPECT_EQ(pem, header + key.substr(0, 79) + "\n" + key.substr(79, 79) + "\n" + key.substr(158) + footer);
    // With no key text there is no body line, so the footer follows the header directly, without a
    // blank line between them.
    EXPECT_EQ(RSADataSigner::formatPrivateKey(""), header + RSADataSigner::pemFooter());
    // Exactly one full line must not be followed by an empty one.
    EXPECT_EQ(RSADataSigner::formatPrivateKey(std::string(79, 'A')), header + std::string(79, 'A') + footer);

    // Line breaks in the setting change nothing: PKCS#1 v1.5 signatures are deterministic.
    std::string broken = keys().privateBase64;
    // The second position counts the break already inserted: index 130 falls after 129 characters
    // of the key itself.
    broken.insert(64, "\n");
    broken.insert(130, "\r\n");
    EXPECT_EQ(NewRSADataSigner(broken)->signString("abc"),
              NewRSADataSigner(keys().privateBase64)->signString("abc"));
}

TEST_F(AlipaySigningTest, UnusableKeysSignNothingAndTheLogNeverHoldsThem) {
    LogCapture log;
    std::string truncated = keys().privateBase64.substr(0, 400);
    // An empty key, a cut one, text that is no key and a public key in place of the private one
    // all give no signature instead of a wrong one.
    for (const std::string& key : {std::string(), truncated, std::string("not a key"), keys().publicBase64})
        EXPECT_FALSE(NewRSADataSigner(key)->signString("abc")) << key;
    EXPECT_TRUE(log.contains("rsa_private read error : private key is NULL"));
    // The first 40 characters are enough to notice the key in the log, even if only its beginning
    // were written.
    EXPECT_FALSE(log.contains(truncated.substr(0, 40)));
    EXPECT_EQ(RSADataSigner("x").algorithmName(), "RSA");
    EXPECT_EQ(MD5DataSigner().algorithmName(), "MD5");
    EXPECT_EQ(MD5DataSigner().signString("abc"), "");
}

TEST_F(AlipaySigningTest, EscapingLeavesOnlyUnreservedCharacters) {
    // Only letters, digits and - . _ ~ stay as they are. The plus sign matters most for base64,
    // since form decoding would read a bare one as a space.
    EXPECT_EQ(RSADataSigner::urlEncodedString("a+b/c=d!*'();:@&$,?%#[]-._~"),
              "a%2Bb%2Fc%3Dd%21%2A%27%28%29%3B%3A%40%26%24%2C%3F%25%23%5B%5D-._~");
}
