// The password change of a logged-in user, against the stand-in server.
#include "Account/ModifyPasswordVC.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextField.h"
#include "tests/Support/QuietWait.h"
#include "tests/Support/ScreenServerTest.h"

#include <gtest/gtest.h>

#include <filesystem>

class ModifyPasswordTest : public ScreenServerTest {
  protected:
    void SetUp() override {
        ScreenServerTest::SetUp();
        logInDemoUser();

        navigation = UINavigationController::createWithRootViewController(OVBaseViewController::create());
        driver.showRootViewController(navigation);
        navigation->pushViewController(OVBaseViewController::make<ModifyPasswordVC>(), false);
    }

    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(ModifyPasswordTest, RefusesBadInputWithTheExactTextsAndSendsNothing) {
    EXPECT_EQ(navigation->topViewController()->title(), "修改密码");
    EXPECT_TRUE(navigation->topViewController()->view()->clipsToBounds());
    const std::string old = server->demoAccount().password;
    struct Case {
        std::string oldPassword, newPassword, message;
    };
    // The short password has five characters, one below the least length of six.
    const std::vector<Case> cases = {
        {"", "newsecret", "密码不能为空！"},
        {old, "", "新密码不能为空！"},
        {old, "12345", "输入新密码长度不能小于6位！"},
        {old, old, "新密码不能跟原密码一致！"},
    };
    for (const auto& c : cases) {
        type("theOldpwdF", c.oldPassword);
        type("theNewPwdF", c.newPassword);
        ASSERT_TRUE(driver.tapOutlet("confirmBtn"));
        EXPECT_EQ(lastOverlayText(), c.message) << c.oldPassword << " / " << c.newPassword;
        driver.advance(1.5);
    }
    // The old password has no least length: "abc" passes beside a new password of exactly six
    // characters, and nullopt means no error.
    EXPECT_EQ(ModifyPasswordVC::formError("abc", "123456"), std::nullopt);
    // An empty request log proves something only when nothing is still on its way, so the pending
    // work ends first.
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
    EXPECT_TRUE(server->received("user/updatePassword").empty());
}

TEST_F(ModifyPasswordTest, ChangesThePasswordWithTheRightFieldsAndLeaves) {
    const std::string old = server->demoAccount().password;
    type("theOldpwdF", old);
    type("theNewPwdF", "brand-new-1");
    driver.pressReturn();
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("modify-password")));

    ASSERT_TRUE(driver.tapOutlet("confirmBtn"));
    // The server records the request before its answer reaches the screen, so both the request and
    // the overlay are awaited.
    ASSERT_TRUE(
        waitFor([&] { return !server->received("user/updatePassword").empty() && !overlayTexts().empty(); }));
    EXPECT_EQ(lastOverlayText(), "修改密码成功");
    auto sent = server->lastReceived("user/updatePassword");
    EXPECT_EQ(sent->field("phoneNo"), server->demoAccount().phoneNo);
    // Both passwords are compared as the server's mark of the text, not as the text typed.
    EXPECT_EQ(sent->field("password"), server->passwordMark(old));
    EXPECT_EQ(sent->field("newPassword"), server->passwordMark("brand-new-1"));
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen leaves a moment later";
    driver.advance(OVBaseViewController::PopDelay + UIViewController::TransitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ModifyPasswordTest, AWrongOldPasswordKeepsTheScreen) {
    type("theOldpwdF", "not-the-password");
    type("theNewPwdF", "brand-new-1");
    ASSERT_TRUE(driver.tapOutlet("confirmBtn"));
    ASSERT_TRUE(
        waitFor([&] { return !server->received("user/updatePassword").empty() && !overlayTexts().empty(); }));
    EXPECT_NE(lastOverlayText(), "修改密码成功");
    // A successful change would have popped the screen within this time, so two controllers
    // afterwards mean that it stays, not that it is about to leave.
    driver.advance(OVBaseViewController::PopDelay + UIViewController::TransitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}
