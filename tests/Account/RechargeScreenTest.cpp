// The recharge screen and both providers, end to end through the stand-in provider
// and back through the app's URL.
#include "Account/RechargeVC.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UITextField.h"
#include "tests/Account/PaymentScreenTest.h"
#include "tests/Support/LogCapture.h"

// Tests a recharge from the typed amount to the credited balance, for both payment providers.
// After the confirm tap the server gives an order number, the provider's client takes the payment,
// and the result returns as a URL through the application delegate and ends in an alert. Refused
// amounts and refused orders show as overlays instead. A wait for an alert accepts one that is
// already showing, so each alert has to be pressed away before the next payment starts.
class RechargeScreenTest : public PaymentScreenTest {
  protected:
    // The amount has to be set before the push, because the screen fills its field from it: 12.5
    // shows as "12.50", while 0 leaves the field empty.
    std::shared_ptr<RechargeVC> open(float money = 0) {
        auto screen = OVBaseViewController::make<RechargeVC>();
        screen->money = money;
        navigation->pushViewController(screen, false);
        driver.runPending();
        return screen;
    }
    // Types the amount, picks the provider and confirms.
    void recharge(const std::string& amount, const char* providerOutlet) {
        auto field = driver.outlet<UITextField>("amountF");
        // Several recharges can run on one screen, and the new amount must not be added to the
        // last one.
        driver.clearText(field);
        driver.typeText(field, amount);
        // A touch on the empty background puts the keyboard away, uncovering the button.
        driver.tapAt(CGPointMake(300, 85));
        ASSERT_FALSE(field->isFirstResponder());
        ASSERT_TRUE(driver.tapOutlet(providerOutlet));
        ASSERT_TRUE(driver.tapOutlet("sureB"));
    }
    // The balance as the server has it now, fetched into the stored user.
    float serverBalance() {
        bool refreshed = false;
        RQBalance::sharedInstance()->updateBalance(
            [&refreshed](const std::shared_ptr<RQBalance>&) { refreshed = true; });
        EXPECT_TRUE(waitFor([&] { return refreshed; }));
        return storedBalance();
    }
};

TEST_F(RechargeScreenTest, OpensWithThePresetAmountAndWeChatPayChosen) {
    auto screen = open(12.5f);
    EXPECT_EQ(screen->title(), "充值");
    EXPECT_EQ(driver.outlet<UITextField>("amountF")->text(), "12.50");
    // Type 1 goes with WeChat Pay and 2 with Alipay. Choosing one button clears the other.
    EXPECT_EQ(screen->rechargeType, 1);
    EXPECT_TRUE(driver.outlet<UIButton>("wxPayB")->isSelected());
    EXPECT_FALSE(driver.outlet<UIButton>("zfbPayB")->isSelected());

    ASSERT_TRUE(driver.tapOutlet("zfbPayB"));
    EXPECT_EQ(screen->rechargeType, 2);
    EXPECT_TRUE(driver.outlet<UIButton>("zfbPayB")->isSelected());
    ASSERT_TRUE(driver.tapOutlet("wxPayB"));
    EXPECT_EQ(screen->rechargeType, 1);
    EXPECT_TRUE(driver.outlet<UIButton>("wxPayB")->isSelected());
    EXPECT_FALSE(driver.outlet<UIButton>("zfbPayB")->isSelected());

    navigation->popViewControllerAnimated(false);
    open(0);
    EXPECT_EQ(driver.outlet<UITextField>("amountF")->text(), "");
}

TEST_F(RechargeScreenTest, OnlyPositiveAmountsOfAtMostTwoPlacesAreSent) {
    struct Case {
        const char* text;
        std::optional<double> amount;
    };
    // An amount needs a digit before the point and one or two after it if there is a point; signs,
    // exponents and spaces are refused. Zero is refused in any spelling. 99999.99 passes and
    // 100000 does not.
    for (const Case& c : {Case{"", std::nullopt}, Case{"abc", std::nullopt}, Case{"0", std::nullopt},
                          Case{"-5", std::nullopt}, Case{"1.234", std::nullopt}, Case{"0.00", std::nullopt},
                          Case{"1e3", std::nullopt}, Case{"5.", std::nullopt}, Case{".5", std::nullopt},
                          Case{"100000", std::nullopt}, Case{" 30", std::nullopt}, Case{"0.01", 0.01},
                          Case{"30", 30}, Case{"99999.99", 99999.99}, Case{"12.5", 12.5}})
        EXPECT_EQ(RechargeVC::amountFromText(c.text), c.amount) << '"' << c.text << '"';

    open();
    // An empty field has a text of its own, different from the one for a malformed amount such as
    // "1.234".
    ASSERT_TRUE(driver.tapOutlet("sureB"));
    EXPECT_EQ(overlayText(), "请输入充值金额!");
    HUDView::dismissAllHud();
    recharge("1.234", "wxPayB");
    EXPECT_EQ(overlayText(), "请输入正确的充值金额");
    // A request would be under way by now: the tap starts it at once.
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0) << "nothing is sent for a refused amount";
    EXPECT_EQ(receivedCount("payment/prePay"), 0u);

    HUDView::dismissAllHud();
    // Set before the confirm tap, since it applies to the next payment. This part only has to show
    // that the smallest amount reaches the server.
    WechatClient::shared().setUserCancelsNextPayment(true);
    recharge("0.01", "wxPayB");
    ASSERT_TRUE(waitFor([&] { return receivedCount("payment/prePay") == 1; }));
    EXPECT_EQ(server->lastReceived("payment/prePay")->field("money"), "0.01");
    // The user cancels in WeChat; the payment ends with its alert.
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert().second, "支付失败！");
}

TEST_F(RechargeScreenTest, AlipayRechargeComesBackThroughTheURLAndRaisesTheBalance) {
    const float before = storedBalance();
    open();
    recharge("30", "zfbPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); })) << overlayText();
    EXPECT_EQ(topAlert(), std::make_pair(std::string("充值结果"), std::string("支付成功")));
    ASSERT_EQ(appDelegate->openedURLs.size(), 1u);
    // Finding the text at position 0 tests for a prefix; what follows the status in the URL is
    // left open.
    EXPECT_EQ(appDelegate->openedURLs[0].rfind("korvane://safepay/?resultStatus=9000&", 0), 0u);
    // The alert can show before the refreshed balance has arrived, so the balance gets a wait of
    // its own.
    ASSERT_TRUE(waitFor([&] { return storedBalance() == before + 30; })) << storedBalance();
    driver.pressAlertButton("确定");

    // The order string handed over holds the provider's amount for 30 and a signature
    // the provider accepted; handing it over again credits nothing.
    const std::string order = AlipayClient::defaultService().orders().back();
    // The quotes and the ampersands on both sides pin the whole parameter, so "130.00" would not
    // match.
    EXPECT_NE(order.find("&total_fee=\"30.00\"&"), std::string::npos);
    // Goes straight to the client, past the screen, so no new order number is fetched and the
    // provider sees the same order twice.
    AlipayClient::defaultService().payOrder(order, "korvane", nullptr);
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("充值结果"), std::string("该订单已支付")));
    driver.pressAlertButton("确定");
    // Asks the server again: the stored balance alone would not show a second credit made there.
    EXPECT_EQ(serverBalance(), before + 30);
}

TEST_F(RechargeScreenTest, WeChatRechargeComesBackThroughTheURLAndRaisesTheBalance) {
    const float before = storedBalance();
    open();
    recharge("30", "wxPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); })) << overlayText();
    EXPECT_EQ(topAlert(), std::make_pair(std::string("支付结果"), std::string("支付成功！")));
    ASSERT_TRUE(waitFor([&] { return storedBalance() == before + 30; })) << storedBalance();
    driver.pressAlertButton("确定");
    ASSERT_EQ(appDelegate->openedURLs.size(), 1u);
    EXPECT_EQ(appDelegate->openedURLs[0], "wx00000000000000aa://pay/?returnKey=&ret=0");
    auto unified = server->lastReceived("/pay/unifiedorder");
    ASSERT_TRUE(unified);
    // WeChat Pay counts in hundredths, so 30 becomes 3000, whereas the Alipay order carries
    // "30.00".
    EXPECT_NE(unified->body.find("<total_fee>3000</total_fee>"), std::string::npos);

    // The same pay request again is refused by the provider and credits nothing.
    ASSERT_EQ(WechatClient::shared().requests().size(), 1u);
    // True only says that the client took the request; the provider's refusal arrives later as an
    // alert.
    EXPECT_TRUE(WechatClient::shared().sendReq(WechatClient::shared().requests()[0]));
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert().second, "支付失败！");
    EXPECT_EQ(serverBalance(), before + 30);
}

TEST_F(RechargeScreenTest, CancelledPaymentsChangeNothing) {
    const float before = storedBalance();
    open();
    AlipayClient::defaultService().setUserCancelsNextPayment(true);
    recharge("30", "zfbPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("充值结果"), std::string("用户中途取消")));
    driver.pressAlertButton("确定");

    // Each client has its own flag, so the cancelled Alipay payment leaves this one still to be
    // set.
    WechatClient::shared().setUserCancelsNextPayment(true);
    recharge("30", "wxPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("支付结果"), std::string("支付失败！")));
    driver.pressAlertButton("确定");

    // A cancelled payment ends in the client, before the provider's address is called.
    EXPECT_EQ(receivedCount("/provider/alipay/pay"), 0u);
    EXPECT_EQ(receivedCount("/provider/wxpay/pay"), 0u);
    EXPECT_EQ(storedBalance(), before);
    // The balance is refreshed through this call, so its absence shows that none was asked for.
    auto history = server->lastReceived("user/loginByToken");
    EXPECT_FALSE(history) << "no balance refresh after a cancelled payment";
}

TEST_F(RechargeScreenTest, FailuresBeforeTheProviderAreShownNotSwallowed) {
    open();
    // WeChat is not installed: the message, and no unified order.
    WechatClient::shared().setWXAppInstalled(false);
    recharge("30", "wxPayB");
    ASSERT_TRUE(waitFor([] { return overlayText() == "请先安装微信客户端"; })) << overlayText();
    EXPECT_EQ(receivedCount("/pay/unifiedorder"), 0u);
    HUDView::dismissAllHud();
    // The client is shared, so without this the next WeChat payment would stop at the same
    // message.
    WechatClient::shared().setWXAppInstalled(true);

    // No merchant secrets: logged by name, never by value, and shown as a failure.
    LogCapture log;
    // Both secrets are emptied while the log is captured, so the lines of both attempts below are
    // in it.
    Settings::shared().set(Settings::AlipayRSAPrivateKey, Value(""));
    Settings::shared().set(Settings::WXPayMerchantKey, Value(""));
    recharge("30", "zfbPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("充值结果"), std::string("支付失败！")));
    driver.pressAlertButton("确定");
    recharge("30", "wxPayB");
    ASSERT_TRUE(waitFor([&] { return !driver.shownAlerts().empty(); }));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("支付结果"), std::string("支付失败！")));
    driver.pressAlertButton("确定");
    EXPECT_TRUE(log.contains("alipayRSAPrivateKey"));
    EXPECT_TRUE(log.contains("wxPayMerchantKey"));
    // Looks for a stretch of 40 characters inside the key, which finds the whole key and also a
    // part that includes this stretch.
    EXPECT_FALSE(log.contains(keys().privateBase64.substr(40, 40)));
    EXPECT_FALSE(log.contains(merchantKey));
    // Neither client was handed anything: the missing secret stops the payment before that point.
    EXPECT_TRUE(AlipayClient::defaultService().orders().empty());
    EXPECT_TRUE(WechatClient::shared().requests().empty());

    // A pre-payment the server refuses starts no provider; its message is the server's.
    StandInFault refused;
    refused.kind = StandInFault::Kind::CustomEnvelope;
    // The answer carries data as well, but code 1 alone makes it a refusal and its msg becomes the
    // overlay text.
    refused.body = R"({"code":1,"msg":"充值金额不正确","data":"R1"})";
    server->failNext("payment/prePay", refused);
    recharge("30", "wxPayB");
    ASSERT_TRUE(waitFor([] { return overlayText() == "充值金额不正确"; })) << overlayText();
    EXPECT_EQ(receivedCount("/pay/unifiedorder"), 0u);
    HUDView::dismissAllHud();

    // A pre-payment answer without an order number hands nothing over.
    Settings::shared().set(Settings::AlipayRSAPrivateKey, Value(keys().privateBase64));
    // With the Alipay key back in place, the missing order number is the only thing left that can
    // stop this payment.
    StandInFault noNumber;
    noNumber.kind = StandInFault::Kind::CustomEnvelope;
    // Code 0 counts as success, so the recharge gets past the code and stops at the absent data.
    noNumber.body = R"({"code":0,"msg":"下单成功"})";
    server->failNext("payment/prePay", noNumber);
    recharge("30", "zfbPayB");
    ASSERT_TRUE(waitFor([] { return overlayText() == "未获取到订单号，请稍后再试"; })) << overlayText();
    EXPECT_TRUE(AlipayClient::defaultService().orders().empty());
}

TEST_F(RechargeScreenTest, TheScreenLooksFinished) {
    open(30);
    // Only the saving is asserted; the picture is not compared with anything.
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("recharge"), 2));
}
