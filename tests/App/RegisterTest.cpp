// Registration and password recovery reached from the log-in screen, against the
// stand-in server: the SMS code the server sends is typed in, and the screen hands the
// number and the password back to the log-in screen, which logs in with them.
#include "Account/RegisterVC.h"
#include "Account/VerificationCodeButton.h"
#include "Api/User.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UITextField.h"
#include "tests/App/AppLaunchTest.h"

#include <gtest/gtest.h>

// Each test begins on the log-in screen, because SetUp launches the app once the base fixture is
// ready. From there open() presses one of that screen's two buttons, and requestCode() is called
// on the page it brought up.
class RegisterTest : public AppLaunchTest {
  protected:
    void SetUp() override {
        AppLaunchTest::SetUp();
        launch();
    }

    // Both the register and the forgotten-password button lead to a RegisterVC, so one helper
    // serves both. The transition has to run out before the top controller is read. The result is
    // null if some other screen is on top. The tap is checked with EXPECT because gtest's ASSERT
    // macros do not compile in a function that returns a value.
    std::shared_ptr<RegisterVC> open(const std::string& button) {
        EXPECT_TRUE(driver.tapOutlet(button));
        driver.advance(UIViewController::TransitionDuration);
        return std::dynamic_pointer_cast<RegisterVC>(delegate->navi()->topViewController());
    }

    std::string codeButtonTitle() const {
        return driver.outlet<UIButton>("capcthaBtn")->currentTitle().value_or("");
    }

    // Presses the code button and waits for the server's answer to have been handled
    // (its message is up).
    void requestCode(const std::string& phone) {
        // The wait is for one more request than before, so a second call in the same test would
        // not be satisfied by the first one's request. It also needs an overlay to be up, so a
        // message left from an earlier step must be gone before this is called, or the wait could
        // end before the answer is handled.
        size_t before = server->received("capctha/getCapctha").size();
        type("phoneF", phone);
        ASSERT_TRUE(driver.tapOutlet("capcthaBtn"));
        ASSERT_TRUE(waitFor([&] {
            return server->received("capctha/getCapctha").size() == before + 1 && !overlayTexts().empty();
        }));
    }
};

TEST_F(RegisterTest, RegisteringWithTheTextedCodeLandsOnTheHomeScreen) {
    auto page = open("registerBtn");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageType, 0);
    EXPECT_EQ(page->title(), "注册");
    EXPECT_EQ(driver.textOf(*driver.viewWithOutlet("actionBtn")), "立即注册");
    EXPECT_FALSE(delegate->navi()->isNavigationBarHidden());
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("register")));

    const std::string phone = "13912345678";
    requestCode(phone);
    EXPECT_EQ(lastOverlayText(), "验证码获取成功");
    auto sent = server->lastReceived("capctha/getCapctha");
    EXPECT_EQ(sent->field("phoneNo"), phone);
    // Registration asks for its code with type 1; the forgotten password asks with type 2.
    EXPECT_EQ(sent->field("type"), "1");
    // Work queued by the answer runs first, so the title read next is the settled one.
    driver.runPending();
    EXPECT_EQ(codeButtonTitle(), "120秒") << "a successful request leaves the button counting";
    // The code is looked up at the server by phone number, taking the place of the SMS a user
    // would read.
    auto code = server->lastSmsCode(phone);
    ASSERT_TRUE(code);

    type("passwordF", "secret1");
    type("codeF", *code);
    // The request's message is gone after these two seconds, so the picture shows the filled form
    // without it.
    driver.advance(2);
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("register-filled")));
    ASSERT_TRUE(driver.tapOutlet("actionBtn"));
    // Reaching the home screen takes two requests, the registration and then the log-in, so both
    // can be looked up once this wait is over.
    ASSERT_TRUE(waitForTop("HomePageVC"));
    auto registered = server->lastReceived("user/register");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->field("phoneNo"), phone);
    EXPECT_EQ(registered->field("password"), server->passwordMark("secret1"));
    EXPECT_EQ(registered->field("capctha"), *code);
    auto login = server->lastReceived("user/login");
    ASSERT_TRUE(login) << "the log-in screen logged in with the handed-back credentials";
    EXPECT_EQ(login->field("phoneNo"), phone);
    EXPECT_EQ(login->field("password"), server->passwordMark("secret1"));
    // The registration page must not stay between the two screens, or going back from home would
    // lead into a finished form.
    EXPECT_EQ(driver.navigationStackClassNames(), (std::vector<std::string>{"LoginVC", "HomePageVC"}));
    EXPECT_EQ(User::currentUser()->phoneNo.str(), phone);
}

TEST_F(RegisterTest, AForgottenPasswordIsResetWithAFreshCode) {
    auto page = open("forgotPsdBtn");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "忘记密码");
    EXPECT_EQ(driver.textOf(*driver.viewWithOutlet("actionBtn")), "确定修改");
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("forgot-password")));

    // Recovery needs a number that already has an account, which the demo account provides; a
    // registration code for the same number is refused.
    auto demo = server->demoAccount();
    requestCode(demo.phoneNo);
    EXPECT_EQ(server->lastReceived("capctha/getCapctha")->field("type"), "2");
    auto code = server->lastSmsCode(demo.phoneNo);
    ASSERT_TRUE(code);
    type("passwordF", "newsecret");
    type("codeF", *code);
    ASSERT_TRUE(driver.tapOutlet("actionBtn"));
    ASSERT_TRUE(waitForTop("HomePageVC"));
    auto reset = server->lastReceived("user/forgetPassword");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->field("password"), server->passwordMark("newsecret"));
    EXPECT_EQ(reset->field("capctha"), *code);
    // The log-in has to carry the new password; the demo account's old one here would mean the
    // page handed back the wrong value.
    EXPECT_EQ(server->lastReceived("user/login")->field("password"), server->passwordMark("newsecret"));
}

TEST_F(RegisterTest, TheFormRefusesBadInputWithTheExactTextsAndSendsNothing) {
    open("registerBtn");
    struct Case {
        std::string phone, password, code, message;
    };
    // Each row has exactly one bad field, so the message shows which check refused it. The lengths
    // sit right at the limits: 10 digits where 11 are needed, 5 characters where 6 are needed, and
    // codes of 3 and 5 around the required 4.
    const std::vector<Case> cases = {
        {"", "secret1", "1234", "手机号不能空！"},
        {"1391234567", "secret1", "1234", "请输入11位手机号！"},
        {"13912345678", "", "1234", "密码不能为空！"},
        {"13912345678", "12345", "1234", "请输入6位以上密码！"},
        {"13912345678", "123456", "", "验证码不能为空！！"},
        {"13912345678", "123456", "123", "请输入四位验证码！"},
        {"13912345678", "123456", "12345", "请输入四位验证码！"},
    };
    for (const auto& c : cases) {
        type("phoneF", c.phone);
        type("passwordF", c.password);
        type("codeF", c.code);
        ASSERT_TRUE(driver.tapOutlet("actionBtn"));
        EXPECT_EQ(lastOverlayText(), c.message) << c.phone << " / " << c.password << " / " << c.code;
        // The message goes within this time, so the next row's text cannot be confused with this
        // one's.
        driver.advance(1.5);
    }
    // The shortest accepted password, six characters, passes along with a four-digit code.
    EXPECT_EQ(RegisterVC::formError("13912345678", "123456", "1234"), std::nullopt);
    // Whatever is on its way (the push client's fetch) ends; no form was among it.
    EXPECT_TRUE(waitFor([] { return NetworkActivity::runningTransfers() == 0; }));
    EXPECT_TRUE(server->received("user/register").empty());
    EXPECT_TRUE(server->received("user/forgetPassword").empty());

    // The phone field keeps eleven characters here too.
    type("phoneF", "139123456789");
    // Twelve digits were typed; the last one, the 9, is dropped.
    EXPECT_EQ(driver.outlet<UITextField>("phoneF")->text(), "13912345678");
}

TEST_F(RegisterTest, TheCodeButtonChecksTheNumberAndComesBackAtOnceWhenTheRequestFails) {
    open("registerBtn");
    type("phoneF", "1391234567");
    ASSERT_TRUE(driver.tapOutlet("capcthaBtn"));
    EXPECT_EQ(lastOverlayText(), "请输入11位手机号！");
    // Running the queued work before the checks shows that a refused number does not start the
    // countdown a moment later either.
    driver.runPending();
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    EXPECT_FALSE(driver.outlet<VerificationCodeButton>("capcthaBtn")->isCounting());
    EXPECT_TRUE(waitFor([] { return NetworkActivity::runningTransfers() == 0; }));
    EXPECT_TRUE(server->received("capctha/getCapctha").empty());
    // The refusal must be off the screen before requestCode(), which takes any overlay as the sign
    // that the server's answer was handled.
    driver.advance(1.5);

    // The demo number is taken: the server refuses a registration code for it.
    requestCode(server->demoAccount().phoneNo);
    EXPECT_EQ(lastOverlayText(), "该手机号已注册");
    driver.runPending();
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    EXPECT_TRUE(driver.outlet<UIButton>("capcthaBtn")->isUserInteractionEnabled());
    // Three seconds would be enough for a countdown still running in the background to write its
    // seconds over the title.
    driver.advance(3);
    EXPECT_EQ(codeButtonTitle(), "获取验证码") << "no tick of the cancelled countdown shows";
}

TEST_F(RegisterTest, LeavingTheScreenDuringTheCountdownStopsIt) {
    // Weak pointers are held here and for the button, so the test itself keeps neither alive; the
    // shared pointer from open() ends with this statement.
    std::weak_ptr<RegisterVC> page = open("registerBtn");
    requestCode("13912345678");
    std::weak_ptr<VerificationCodeButton> button = driver.outlet<VerificationCodeButton>("capcthaBtn");
    // Without a running countdown at this point, the rest of the test would prove nothing about
    // stopping it.
    ASSERT_TRUE(button.lock()->isCounting());
    driver.advance(1.5); // the code request's message goes
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(UIViewController::TransitionDuration);
    // Time goes on after the page has left, giving a leftover tick the chance to run before the
    // pointers are checked.
    driver.advance(2);
    // Expired pointers show that neither the navigation stack nor the countdown still owns the
    // page or its button.
    EXPECT_TRUE(page.expired());
    EXPECT_TRUE(button.expired());
    EXPECT_EQ(topClassName(), "LoginVC");
}
