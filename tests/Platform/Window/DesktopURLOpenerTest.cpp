// What the desktop does with the URLs the app opens: calls show the number, web pages
// leave for the browser only when the user says so, and nothing else leaves the app.
#include "Platform/Window/DesktopURLOpener.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIApplication.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Opens URLs through the shared UIApplication and checks what the desktop makes of them. SetUp
// installs a launcher that notes its arguments in launched and starts no program, and this has to
// happen before the first open(). The driver reads and answers the alerts; a confirmed call then
// shows up in dialledNumbers, a confirmed page in launched.
struct DesktopURLOpenerTest : ::testing::Test {
    TestHome home;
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

TEST_F(DesktopURLOpenerTest, ACallShowsTheNumberItWouldDialAsTheSettingsWriteIt) {
    struct Case {
        const char* url;
        const char* dialled;
        const char* shown;
    };
    // Ten digits are shown grouped 3-3-4, while the five of 10086 stay as they are. The number
    // dialled never has the dashes.
    const Case cases[] = {
        {"telprompt://4000000000", "4000000000", "400-000-0000"},
        {"tel:4000000000", "4000000000", "400-000-0000"},
        {"tel:10086", "10086", "10086"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        open(c.url);
        // Finding exactly one alert in a later round also proves that the button press before it
        // closed the last one.
        ASSERT_EQ(driver.shownAlerts().size(), 1u);
        EXPECT_EQ(driver.topAlert()->title(), c.shown);
        EXPECT_TRUE(driver.pressAlertButton("好"));
        EXPECT_EQ(UIApplication::sharedApplication()->dialledNumbers().back(), c.dialled);
    }
    EXPECT_TRUE(launched.empty());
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
    // Two of the six are https addresses, one with a space and one with a line break, so the
    // scheme alone does not decide.
    for (const char* url :
         {"korvane://safepay/?result=1", "weixin://app/pay", "file:///etc/passwd", "https://example.com/a b",
          "https://example.com/\n--help", "javascript:alert(1)"}) {
        open(url);
        EXPECT_TRUE(driver.shownAlerts().empty()) << url;
    }
    EXPECT_TRUE(launched.empty());
    // The application records a URL even when nothing comes of it.
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs().size(), 6u);
}

} // namespace
