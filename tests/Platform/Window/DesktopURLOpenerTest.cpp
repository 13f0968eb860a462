// What the desktop does with the URLs the app opens: calls show the number, web pages
// leave for the browser only when the user says so, and nothing else leaves the app.
#include "Platform/Window/DesktopURLOpener.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIApplication.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

struct DesktopURLOpenerTest : ::testing::Test {
    UITestDriver driver;
    std::vector<std::vector<std::string>> launched;
    void SetUp() override {
        DesktopURLOpener::install([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }
    bool open(const std::string& url) { return UIApplication::sharedApplication()->openURL(url); }
};

TEST_F(DesktopURLOpenerTest, ACallShowsTheNumberItWouldDial) {
    open("telprompt://4000000000");
    ASSERT_EQ(driver.shownAlerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->title(), "4000000000");
    EXPECT_TRUE(driver.pressAlertButton("好"));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(UIApplication::sharedApplication()->dialledNumbers(), std::vector<std::string>{"4000000000"});
}

TEST_F(DesktopURLOpenerTest, AWebPageLeavesOnlyWhenTheUserConfirms) {
    open("https://www.example.com/about?a=1");
    ASSERT_EQ(driver.shownAlerts().size(), 1u);
    auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "https://www.example.com/about?a=1");
    EXPECT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_TRUE(launched.empty());

    open("http://www.example.com/");
    EXPECT_TRUE(driver.pressAlertButton("打开"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "http://www.example.com/"}));
}

TEST_F(DesktopURLOpenerTest, OtherURLsStayInsideTheApp) {
    for (const char* url :
         {"korvane://safepay/?result=1", "weixin://app/pay", "file:///etc/passwd", "https://example.com/a b",
          "https://example.com/\n--help", "javascript:alert(1)"}) {
        open(url);
        EXPECT_TRUE(driver.shownAlerts().empty()) << url;
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs().size(), 6u);
}

} // namespace
