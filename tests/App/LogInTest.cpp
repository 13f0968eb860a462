// The log-in screen as the app starts it, against the stand-in server: a log-in by hand,
// the automatic log-in with a stored token, a refused token, the checks of the form and
// the keyboard.
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIWindow.h"
#include "tests/App/AppLaunchTest.h"

#include <gtest/gtest.h>

class LogInTest : public AppLaunchTest {};

TEST_F(LogInTest, LogInByHandWithTheDemoAccountPushesTheHomeScreen) {
    launch();
    auto screen = loginScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(delegate->navi()->isNavigationBarHidden());
    EXPECT_EQ(driver.textOf(*driver.viewWithOutlet("forgotPsdBtn")), "忘记密码");
    EXPECT_EQ(driver.textOf(*driver.viewWithOutlet("registerBtn")), "注册账号");
    EXPECT_EQ(screen->view()->backgroundColor(), UIColor(0, 140 / 255.0, 221 / 255.0));

    auto demo = server->demoAccount();
    type("phoneF", demo.phoneNo);
    type("passwordF", demo.password);
    driver.pressReturn();
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("login")));

    ASSERT_TRUE(driver.tapOutlet("loginBtn"));
    EXPECT_EQ(overlayTexts(), std::vector<std::string>{"正在登录..."});
    ASSERT_TRUE(waitForTop("HomePageVC"));
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(driver.outlet<UITextField>("passwordF"), nullptr) << "the log-in screen is covered";
    for (const auto& text : overlayTexts())
        EXPECT_NE(text, "正在登录...") << "the loading overlay is gone";
    EXPECT_EQ(screen->passwordF.lock()->text(), "");
    EXPECT_EQ(screen->phoneF.lock()->text(), demo.phoneNo);
    EXPECT_TRUE(User::isNeedAutoLogin());
    auto sent = server->lastReceived("user/login");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("phoneNo"), demo.phoneNo);
    EXPECT_EQ(sent->field("password"), server->passwordMark(demo.password));
    // The push client registered at start-up; its id went with the log-in.
    ASSERT_FALSE(PushClient::shared().registrationID().empty());
    EXPECT_EQ(sent->field("regId"), PushClient::shared().registrationID());

    // Logging out returns here without an automatic log-in.
    delegate->loginOut();
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(topClassName(), "LoginVC");
    EXPECT_EQ(server->received("user/loginByToken").size(), 0u);
    EXPECT_EQ(server->received("user/login").size(), 1u);
}

TEST_F(LogInTest, StartingWithAStoredTokenLogsInAutomatically) {
    logInDemoUser();
    // The server holds its answer until the screen has been looked at mid-way.
    server->failNext("user/loginByToken", {StandInFault::Kind::Delay, "", std::chrono::minutes(1)});
    launch();
    auto screen = loginScreen();
    // The number and the stand-in password show while the token log-in runs, under a
    // loading overlay on the key window; the appearance has removed the stored user.
    EXPECT_EQ(screen->phoneF.lock()->text(), server->demoAccount().phoneNo);
    EXPECT_EQ(screen->passwordF.lock()->text(), LoginVC::DummyPassword);
    ASSERT_EQ(HUDView::liveOverlays().size(), 1u);
    EXPECT_EQ(HUDView::liveOverlays()[0]->superview(), UIApplication::sharedApplication()->keyWindow());
    EXPECT_FALSE(HUDView::liveOverlays()[0]->touchToHide());
    EXPECT_EQ(User::currentUser(), nullptr);

    // A release counts only for requests the server has already received.
    ASSERT_TRUE(waitFor([&] { return server->received("user/loginByToken").size() == 1; }));
    server->releaseHeld();
    ASSERT_TRUE(waitForTop("HomePageVC"));
    EXPECT_TRUE(User::isNeedAutoLogin()) << "the answer stores the user again";
    for (const auto& text : overlayTexts())
        EXPECT_NE(text, "正在登录...") << "the loading overlay is gone";
    EXPECT_EQ(server->received("user/loginByToken").size(), 1u);
    EXPECT_EQ(server->received("user/login").size(), 0u) << "the stand-in password is never sent";
}

TEST_F(LogInTest, AStartStoppedBeforeTheAnswerDoesNotLogInAutomaticallyNextTime) {
    logInDemoUser();
    launch();
    EXPECT_FALSE(User::isNeedAutoLogin());
    // The app stops here; the next start finds no stored user.
    UIApplication::reset();
    launch();
    EXPECT_EQ(loginScreen()->passwordF.lock()->text(), "");
    EXPECT_TRUE(waitFor([&] { return server->received("user/loginByToken").size() == 1; }));
    // Once the one log-in has ended and what it posted has run, nothing else is sent.
    EXPECT_TRUE(waitFor([] { return NetworkActivity::runningTransfers() == 0; }));
    driver.runPending();
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
    EXPECT_EQ(server->received("user/loginByToken").size(), 1u);
}

TEST_F(LogInTest, ARefusedTokenLeavesTheLogInScreenWithoutUserOrPassword) {
    auto user = std::make_shared<User>();
    user->Id = Value("1");
    user->phoneNo = Value(server->demoAccount().phoneNo);
    user->token = Value("no-such-token");
    user->save();
    launch();
    auto screen = loginScreen();
    ASSERT_TRUE(waitFor([&] {
        return server->received("user/loginByToken").size() == 1 && HUDView::liveOverlays().size() == 1 &&
               lastOverlayText() != "正在登录...";
    }));
    EXPECT_EQ(lastOverlayText(), "登录已过期，请重新登录");
    EXPECT_EQ(topClassName(), "LoginVC");
    EXPECT_EQ(User::currentUser(), nullptr);
    EXPECT_EQ(screen->phoneF.lock()->text(), server->demoAccount().phoneNo);
    EXPECT_EQ(screen->passwordF.lock()->text(), "") << "the stand-in password must not stay to be sent";

    // A press of the log-in button now refuses the empty password and sends nothing.
    driver.advance(2);
    ASSERT_TRUE(driver.tapOutlet("loginBtn"));
    EXPECT_EQ(lastOverlayText(), "密码不能为空！");
    EXPECT_EQ(server->received("user/login").size(), 0u);
}

TEST_F(LogInTest, TheFormRefusesBadInputWithTheExactTextsAndSendsNothing) {
    launch();
    struct Case {
        std::string phone, password, message;
    };
    const std::vector<Case> cases = {
        {"", "secret1", "手机号不能空！"},
        {"1380000000", "secret1", "请输入11位手机号！"},
        {"13800000000", "", "密码不能为空！"},
        {"13800000000", "12345", "请输入6位以上密码！"},
        {"13800000000", "密码密码密", "请输入6位以上密码！"}, // five characters, fifteen bytes
    };
    for (const auto& c : cases) {
        type("phoneF", c.phone);
        type("passwordF", c.password);
        ASSERT_TRUE(driver.tapOutlet("loginBtn"));
        EXPECT_EQ(lastOverlayText(), c.message) << c.phone << " / " << c.password;
        driver.advance(1.5);
        EXPECT_TRUE(HUDView::liveOverlays().empty()) << "the message goes by itself";
    }
    // Eleven letters pass the phone check; six characters pass the password check.
    EXPECT_EQ(LoginVC::credentialsError("abcdefghijk", "123456"), std::nullopt);
    EXPECT_EQ(LoginVC::credentialsError("手机号码手机号码手机号", "密码密码密码"), std::nullopt);
    // Whatever is on its way (the push client's fetch) ends; no log-in was among it.
    EXPECT_TRUE(waitFor([] { return NetworkActivity::runningTransfers() == 0; }));
    EXPECT_EQ(server->received("user/login").size(), 0u);

    // A wrong password is the server's to refuse: its message, the screen stays.
    type("phoneF", server->demoAccount().phoneNo);
    type("passwordF", "wrong-password");
    ASSERT_TRUE(driver.tapOutlet("loginBtn"));
    ASSERT_TRUE(waitFor([&] {
        return server->received("user/login").size() == 1 && overlayTexts().size() == 1 &&
               lastOverlayText() != "正在登录...";
    }));
    EXPECT_EQ(topClassName(), "LoginVC");
    EXPECT_EQ(driver.outlet<UITextField>("passwordF")->text(), "wrong-password");
}

TEST_F(LogInTest, ThePhoneFieldKeepsElevenCharacters) {
    launch();
    auto phone = driver.outlet<UITextField>("phoneF");
    driver.typeText(phone, "1380000000012");
    EXPECT_EQ(phone->text(), "13800000000");
    driver.clearText(phone);
    driver.typeText(phone, "一二三四五六七八九十壹贰");
    EXPECT_EQ(phone->text(), "一二三四五六七八九十壹");
    EXPECT_EQ(LoginVC::cutPhoneText("1380000000012345"), "13800000000");
    EXPECT_EQ(LoginVC::cutPhoneText("138"), "138");
}

TEST_F(LogInTest, TheKeyboardLiftsTheLogInButtonTenPointsAboveItself) {
    launch();
    auto scroll = driver.outlet<UIScrollView>("scrollView");
    auto button = driver.outlet<UIButton>("loginBtn");
    driver.tapOutlet("phoneF");
    driver.advance(UIKeyboard::AnimationDuration);
    CGFloat keyboardTop = loginScreen()->view()->frame().size.height - UIKeyboard::Height;
    CGRect inView = button->convertRectToView(button->bounds(), loginScreen()->view());
    EXPECT_DOUBLE_EQ(inView.maxY(), keyboardTop - 10);
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("login-keyboard")));

    driver.pressReturn();
    driver.advance(UIKeyboard::AnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));

    // A button already above the keyboard stays where it is.
    EXPECT_LE(LoginVC::keyboardOverlap(300, 568, 216), 0);
}
