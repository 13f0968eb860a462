// Provider return URLs reach the payment helpers through the platform's incoming-URL
// path and the app delegate's routing.
#include "tests/Account/PaymentScreenTest.h"

class PaymentURLRouterTest : public PaymentScreenTest {
  protected:
    // Hands the URL to the platform as another application would; answers the delegate's
    // answer once the platform has delivered it.
    bool deliver(const std::string& url, const std::string& source) {
        std::optional<bool> answer;
        UIApplication::sharedApplication()->deliverOpenURL(url, source, Value(),
                                                           [&answer](bool given) { answer = given; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }
};

TEST_F(PaymentURLRouterTest, SafepayGoesToAlipayAndThenToWeChatWhoseVerdictIsTheAnswer) {
    const float before = storedBalance();

    // An Alipay result: the alert with the memo; the WeChat client does not know it.
    EXPECT_FALSE(deliver(
        "korvane://safepay/?resultStatus=6001&memo=%E7%94%A8%E6%88%B7%E4%B8%AD%E9%80%94%E5%8F%96%E6%B6%88",
        "alipay"));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("充值结果"), std::string("用户中途取消")));
    driver.pressAlertButton("确定");
    EXPECT_FALSE(deliver("korvane://platformapi/?resultStatus=4000&memo=x", "alipay"));
    EXPECT_EQ(topAlert().second, "x");
    driver.pressAlertButton("确定");

    // A paid result refreshes the balance from the server; the URL itself credits nothing.
    deliver("korvane://safepay/?resultStatus=9000&memo=ok", "alipay");
    ASSERT_TRUE(waitFor([&] { return server->received("user/loginByToken").size() == 1; }));
    driver.pressAlertButton("确定");

    // A WeChat return: only the WeChat client acts, and its answer is the platform's.
    EXPECT_TRUE(deliver("wx00000000000000aa://pay/?returnKey=&ret=-2", "wechat"));
    EXPECT_EQ(topAlert(), std::make_pair(std::string("支付结果"), std::string("支付失败！")));
    driver.pressAlertButton("确定");
    EXPECT_FALSE(deliver("wx00000000000000aa://oauth/?code=1", "wechat"));
    EXPECT_FALSE(deliver("otherapp://pay/?ret=0", "other"));
    EXPECT_FALSE(deliver("not a url", "other"));
    EXPECT_TRUE(driver.shownAlerts().empty());
    driver.runPending();
    EXPECT_EQ(server->received("user/loginByToken").size(), 1u);
    EXPECT_GE(storedBalance(), before);
}
