/*
 * Runs WeChat and Alipay payments against a live local server, from order creation to the credited
 * balance. A test gets an order number from prePay, builds the provider's request as a client app
 * would, signs it and posts it over HTTPS to the provider endpoints. The WeChat path first trades
 * the order for a prepay id and then pays with that id, while the Alipay path pays directly with
 * one signed order string. Forged, altered and repeated requests are sent as well, and the demo
 * balance shows whether they moved money.
 */
#include "Platform/Net/OpenSSLHandle.h"
#include "StandInServer/PaymentFormats.h"
#include "StandInServer/StandInCrypto.h"
#include "tests/StandInServer/StandInTestClient.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using namespace standin_test;

namespace {

const std::string kAppId = "wxtest00000000app1";
const std::string kMerchantId = "1900000042";
const std::string kPartner = "2088000000000042";
const std::string kSeller = "merchant@korvane.example";

// A merchant key pair made for the test: the server gets only the public half.
struct MerchantKeys {
    // EVP_RSA_gen needs OpenSSL 3.0 or later.
    MerchantKeys() : key(EVP_RSA_gen(1024)) {
        OpenSSL::Bio bio(BIO_new(BIO_s_mem()));
        PEM_write_bio_PUBKEY(bio.get(), key.get());
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the text has to be copied before bio is
        // destroyed at the end of the constructor.
        long length = BIO_get_mem_data(bio.get(), &data);
        publicPem.assign(data, static_cast<size_t>(length));
    }
    std::string sign(const std::string& message) const {
        OpenSSL::DigestContext context(EVP_MD_CTX_new());
        size_t length = 0;
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get());
        // The first call has no output buffer and just reports the largest possible signature
        // size. The second call writes the signature and sets length to the bytes used, which is
        // why the string is resized afterwards.
        EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size());
        std::string signature(length, '\0');
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        signature.resize(length);
        return signature;
    }
    OpenSSL::Key key;
    std::string publicPem;
};

// Values are written without XML escaping, so they must not contain < or &. The signature is a
// separate argument because it is computed over the other fields.
std::string xmlBody(const PaymentFormats::Fields& fields, const std::string& sign) {
    std::string text = "<xml>\n";
    for (auto& [key, value] : fields)
        text += "<" + key + ">" + value + "</" + key + ">\n";
    return text + "<sign>" + sign + "</sign>\n</xml>";
}

} // namespace

class StandInPaymentTest : public ServerTest {
  protected:
    // Replaces the base SetUp, because the provider settings must be in the options before the
    // server starts. The token and the HTTPS client come after start, since the client needs the
    // running server's port and certificate path.
    void SetUp() override {
        merchantKey = StandInCrypto::randomHex(16);
        StandInOptions options;
        // These are matched by position and are all strings, so swapping two would still compile
        // and show up merely as refused payments.
        options.provider = {kPartner, kSeller, keys.publicPem, kAppId, kMerchantId, merchantKey};
        start(options);
        token = demoToken("reg-pay");
        https = std::make_unique<HttpTestClient>(
            HttpTestClient::secure("127.0.0.1", server->paymentPort(), server->caCertificatePath()));
    }

    // Money is yuan text such as "30.00". Type "1" creates an order for the WeChat path and "2"
    // one for Alipay. The answer's data is the order number itself.
    std::string prePay(const std::string& money, const std::string& type) {
        Answer answer = call("payment/prePay", token, {{"money", money}, {"type", type}});
        EXPECT_EQ(answer.code(), 0) << answer.body;
        return answer.data();
    }

    // totalFee is in fen, so an order made with prePay("30.00", "1") needs "3000" here. The sign
    // field is missing on purpose, as unifiedOrder adds it.
    PaymentFormats::Fields unifiedOrderFields(const std::string& orderNo, const std::string& totalFee) {
        return {{"appid", kAppId},
                {"mch_id", kMerchantId},
                {"device_info", "korvane-ios"},
                {"nonce_str", "1804289383"},
                {"trade_type", "APP"},
                {"body", "Korvane充值"},
                {"notify_url", server->baseURL() + "/api/payment/updatePay"},
                {"out_trade_no", orderNo},
                {"spbill_create_ip", "196.168.1.1"},
                {"total_fee", totalFee}};
    }

    // The key is a parameter so that a test can sign with a wrong one. If the transport or the
    // parsing fails, the result is an empty list, and later field lookups find nothing instead of
    // crashing.
    PaymentFormats::Fields unifiedOrder(const PaymentFormats::Fields& fields, const std::string& key) {
        auto result = https->post("/pay/unifiedorder",
                                  xmlBody(fields, PaymentFormats::wechatSign(fields, key)), "text/xml");
        EXPECT_TRUE(result) << result.failureText();
        if (!result)
            return {};
        auto reply = PaymentFormats::parseWechatXml(result->body);
        EXPECT_TRUE(reply) << result->body;
        return reply.value_or(PaymentFormats::Fields{});
    }

    // The order of the pairs does not affect the signature, because wechatSign sorts them. It does
    // matter to the tampering test, which reaches prepayid by its index 5, so new fields belong
    // after it.
    PaymentFormats::Fields payRequest(const std::string& prepayId, const std::string& key) {
        PaymentFormats::Fields fields = {
            {"appid", kAppId},           {"noncestr", StandInCrypto::md5HexUpper("1420070400")},
            {"package", "Sign=WXPay"},   {"partnerid", kMerchantId},
            {"timestamp", "1420070400"}, {"prepayid", prepayId}};
        fields.emplace_back("sign", PaymentFormats::wechatSign(fields, key));
        return fields;
    }

    StandInJson completeWechat(const PaymentFormats::Fields& fields) {
        auto result =
            https->post("/provider/wxpay/pay", formBody(fields), "application/x-www-form-urlencoded");
        EXPECT_TRUE(result);
        return result ? StandInJson::parse(result->body) : StandInJson();
    }

    // The fee is yuan text here, unlike the fen of the WeChat request. The result is the exact
    // text to be signed, so any later change to it, even in field order, invalidates the
    // signature.
    std::string alipayOrderString(const std::string& orderNo, const std::string& fee) {
        std::string text =
            "partner=\"" + kPartner + "\"&seller_id=\"" + kSeller + "\"&out_trade_no=\"" + orderNo +
            "\"&subject=\"Korvane充值\"&body=\"Korvane充值\"&total_fee=\"" + fee + "\"&notify_url=\"" +
            server->baseURL() +
            "/api/payment/updatePay4Zfb\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_"
            "charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"https://m.korvane.example\"";
        return text;
    }

    // Signs the order text as it stands, then appends the signature. Base64 can contain +, / and
    // =, so it is percent-encoded first, matching the decoding in parseAlipayOrder.
    std::string signedOrder(const std::string& orderString, const MerchantKeys& signer) {
        std::string signature = percentEncode(StandInCrypto::base64Encode(signer.sign(orderString)));
        return orderString + "&sign=\"" + signature + "\"&sign_type=\"RSA\"";
    }

    StandInJson completeAlipay(const std::string& finalString) {
        auto result = https->post("/provider/alipay/pay", formBody({{"orderString", finalString}}),
                                  "application/x-www-form-urlencoded");
        EXPECT_TRUE(result);
        return result ? StandInJson::parse(result->body) : StandInJson();
    }

    // Built together with the fixture, before SetUp runs, so publicPem is ready when the options
    // are filled.
    MerchantKeys keys;
    std::string merchantKey, token;
    std::unique_ptr<HttpTestClient> https;
};

TEST_F(StandInPaymentTest, UnifiedOrderIsServedOverHttpsTrustedOnlyThroughTheTestAuthority) {
    std::string orderNo = prePay("30.00", "1");
    auto reply = unifiedOrder(unifiedOrderFields(orderNo, "3000"), merchantKey);
    EXPECT_EQ(PaymentFormats::field(reply, "return_code"), "SUCCESS");
    EXPECT_EQ(PaymentFormats::field(reply, "result_code"), "SUCCESS");
    // The whole reply can be passed in, since wechatSign ignores the sign field it contains.
    EXPECT_EQ(PaymentFormats::field(reply, "sign"), PaymentFormats::wechatSign(reply, merchantKey))
        << "the reply is signed with the merchant key";
    EXPECT_FALSE(PaymentFormats::field(reply, "prepay_id").value_or("").empty());
    auto received = server->lastReceived("/pay/unifiedorder");
    ASSERT_TRUE(received);
    EXPECT_NE(received->body.find("<sign>"), std::string::npos);

    // No authority path is given this time, so the handshake must fail. Checking for the
    // Certificate failure tells this apart from a server that cannot be reached.
    HttpTestClient untrusting = HttpTestClient::secure("127.0.0.1", server->paymentPort());
    auto refused = untrusting.post("/pay/unifiedorder", "<xml></xml>", "text/xml");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.failure(), HttpResult::Failure::Certificate);
}

TEST_F(StandInPaymentTest, UnifiedOrderRefusesBadSignaturesAndWrongAmounts) {
    std::string orderNo = prePay("30.00", "1");
    auto forged = unifiedOrder(unifiedOrderFields(orderNo, "3000"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(PaymentFormats::field(forged, "return_code"), "FAIL");
    EXPECT_FALSE(PaymentFormats::field(forged, "prepay_id"));

    // The signature is valid but 1 fen is not the order's 3000. The reply therefore reports
    // SUCCESS in return_code and FAIL in result_code, whereas a bad signature already fails in
    // return_code.
    auto cheaper = unifiedOrder(unifiedOrderFields(orderNo, "1"), merchantKey);
    EXPECT_EQ(PaymentFormats::field(cheaper, "return_code"), "SUCCESS");
    EXPECT_EQ(PaymentFormats::field(cheaper, "result_code"), "FAIL");
    EXPECT_FALSE(PaymentFormats::field(cheaper, "prepay_id"));

    // Amount and signature are both right here. The refusal comes from the order having been
    // created for type "2".
    std::string alipayOrder = prePay("30.00", "2");
    auto otherProvider = unifiedOrder(unifiedOrderFields(alipayOrder, "3000"), merchantKey);
    EXPECT_EQ(PaymentFormats::field(otherProvider, "result_code"), "FAIL");
}

TEST_F(StandInPaymentTest, WechatPaymentCreditsOnceAndForgeriesNothing) {
    int64_t before = demoBalance();
    std::string orderNo = prePay("12.34", "1");
    auto reply = unifiedOrder(unifiedOrderFields(orderNo, "1234"), merchantKey);
    std::string prepayId = PaymentFormats::field(reply, "prepay_id").value_or("");
    ASSERT_FALSE(prepayId.empty());

    // The forgeries come before the real payment, while the order is still unpaid. Afterwards they
    // would be refused as replays and prove nothing about the signature.
    EXPECT_EQ(completeWechat(payRequest(prepayId, "ffffffffffffffffffffffffffffffff"))["errCode"], -1);
    auto tampered = payRequest(prepayId, merchantKey);
    // Index 5 is prepayid in payRequest. It changes after signing, so the sign field no longer
    // fits.
    tampered[5].second = "wx-another-prepay-id";
    EXPECT_EQ(completeWechat(tampered)["errCode"], -1);
    EXPECT_EQ(demoBalance(), before);

    StandInJson paid = completeWechat(payRequest(prepayId, merchantKey));
    EXPECT_EQ(paid["errCode"], 0) << paid.dump();
    // The balance counts fen: 12.34 yuan adds 1234.
    EXPECT_EQ(demoBalance(), before + 1234);
    EXPECT_EQ(completeWechat(payRequest(prepayId, merchantKey))["errCode"], -1) << "a replay credits nothing";
    EXPECT_EQ(demoBalance(), before + 1234);
    auto again = unifiedOrder(unifiedOrderFields(orderNo, "1234"), merchantKey);
    EXPECT_EQ(PaymentFormats::field(again, "err_code"), "ORDERPAID");

    Answer history = call("recharge/history", token, {{"page", "1"}});
    EXPECT_EQ(history.data()["list"][0]["money"], "12.34");
    EXPECT_EQ(history.data()["list"][0]["isPayout"], 0);
    Answer pushes = get("/push/messages?regId=reg-pay");
    // One message in total shows that neither the forgeries nor the replay sent a push. The
    // assertion also guards the index below.
    ASSERT_EQ(pushes.json["messages"].size(), 1u);
    EXPECT_EQ(pushes.json["messages"][0]["extras"]["vktType"], "1");
}

TEST_F(StandInPaymentTest, AlipayPaymentCreditsOnceAndForgeriesNothing) {
    int64_t before = demoBalance();
    std::string orderNo = prePay("30.00", "2");
    std::string order = alipayOrderString(orderNo, "30.00");

    MerchantKeys stranger;
    EXPECT_EQ(completeAlipay(signedOrder(order, stranger))["resultStatus"], "4000");
    std::string cheaper = signedOrder(order, keys);
    // The replaced text total_fee="30.00" is 17 characters long: 10 up to the equals sign, 5 for
    // the amount and 2 quotes.
    cheaper.replace(cheaper.find("total_fee=\"30.00\""), 17, "total_fee=\"0.01\"");
    EXPECT_EQ(completeAlipay(cheaper)["resultStatus"], "4000") << "changed after signing";
    // The merchant's own key signs this one, so the signature holds and the amount check alone
    // must stop it: 0.01 against the order's 30.00.
    EXPECT_EQ(completeAlipay(signedOrder(alipayOrderString(orderNo, "0.01"), keys))["resultStatus"], "4000")
        << "signed, but not the order's amount";
    EXPECT_EQ(completeAlipay("partner=\"x\"")["resultStatus"], "4000");
    EXPECT_EQ(demoBalance(), before);

    StandInJson paid = completeAlipay(signedOrder(order, keys));
    EXPECT_EQ(paid["resultStatus"], "9000") << paid.dump();
    EXPECT_TRUE(paid["memo"].is_string());
    EXPECT_EQ(demoBalance(), before + 3000);
    EXPECT_EQ(completeAlipay(signedOrder(order, keys))["resultStatus"], "4000") << "a replay credits nothing";
    EXPECT_EQ(demoBalance(), before + 3000);
    // remainMoney is in yuan while demoBalance counts fen, hence the division by 100.
    EXPECT_EQ(call("user/loginByToken", token).data()["remainMoney"].get<double>(), (before + 3000) / 100.0);
}
