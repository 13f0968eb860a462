/*
 * Drives the account menu, the screens reached from it and the web page screen through real taps,
 * with the local server answering. The menu tests log in, push the menu and then read its rows
 * through a table pointer that the fixture keeps, so the menu has to be opened before a row is
 * read. What they check is the stack of screens, the stored user and the texts on show. The web
 * page tests need no log-in: they put an address in the settings, present the page over the
 * current screen and follow its overlay, buttons and failure text.
 */
#include "Account/AccountVC.h"
#include "Account/AboutUsVC.h"
#include "Account/BalanceVC.h"
#include "Account/RechargeBalanceCell.h"
#include "Account/RechargeVC.h"
#include "Account/UserProtocolVC.h"
#include "Account/WebVC.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWebView.h"
#include "Queries/IconTitleCell.h"
#include "Queries/MaintenanceListVC.h"
#include "tests/Account/AccountScreenTest.h"

#include "Account/ModifyPasswordVC.h"

namespace {

// Tests call logIn() and then openMenu(); rowText() uses the table that openMenu() found and must
// not be called before it.
class AccountVCTest : public AccountScreenTest {
  protected:
    // Pushes the menu, lets it appear and takes a strong pointer to its table, so `table` stays
    // usable for the rest of the test.
    std::shared_ptr<AccountVC> openMenu() {
        auto menu = open<AccountVC>();
        table = menu->tableView.lock();
        return menu;
    }
    // Asks the table for the cell and tries the two known cell types in turn. A missing cell or
    // another type gives "?", so a wrong row shows up as a text mismatch and not as a null access.
    std::string rowText(int section, int row) {
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
        if (auto icon = std::dynamic_pointer_cast<IconTitleCell>(cell))
            return icon->titleL.lock()->text();
        if (auto balance = std::dynamic_pointer_cast<RechargeBalanceCell>(cell))
            return balance->balanceL.lock()->text();
        return "?";
    }
    // Null until openMenu() has run.
    std::shared_ptr<UITableView> table;
};

TEST_F(AccountVCTest, TheMenuHasItsSectionsRowsHeadersAndTexts) {
    logIn();
    auto menu = openMenu();
    EXPECT_EQ(menu->title(), "我的账户");
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 3);
    // Heights at the default screen size. The larger-screen test below expects the same 16 and 44
    // multiplied by its factor.
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 16);
    EXPECT_EQ(table->rectForHeaderInSection(1).size.height, 34);
    EXPECT_EQ(table->rectForHeaderInSection(2).size.height, 34);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 44);

    // The first section shows the account's own data, so the expected texts come from the stored
    // user and not from literals.
    auto user = User::currentUser();
    EXPECT_EQ(rowText(0, 0), user->phoneNo.str());
    EXPECT_EQ(rowText(0, 1), AccountVC::balanceText(user->remainMoney));
    EXPECT_EQ(rowText(1, 0), "我的维修查询");
    EXPECT_EQ(rowText(1, 1), "我的保险查询");
    EXPECT_EQ(rowText(1, 2), "我的估价查询");
    EXPECT_EQ(rowText(2, 0), "客服：400-000-0000");
    EXPECT_EQ(rowText(2, 1), "关于我们");
    EXPECT_EQ(rowText(2, 2), "版本：1.0.0");
    EXPECT_TRUE(driver.viewWithText("我的查询历史"));
    EXPECT_TRUE(driver.viewWithText("其他"));

    // Every row but the version has an arrow; every icon ships; no update badge shows.
    for (int section = 0; section < 3; ++section)
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            auto cell = std::dynamic_pointer_cast<IconTitleCell>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section)));
            // The icon, badge and arrow checks apply to IconTitleCell rows only; a row with
            // another cell type, such as the balance, is passed over.
            if (!cell)
                continue;
            // Names the row in any failure below, since the same checks run for each row.
            SCOPED_TRACE(cell->titleL.lock()->text());
            // Section 2, row 2 is the version row checked above; it leads nowhere, so it must
            // carry no arrow.
            bool isVersion = section == 2 && row == 2;
            EXPECT_EQ(cell->accessoryType(),
                      isVersion ? UITableViewCellAccessoryNone : UITableViewCellAccessoryDisclosureIndicator);
            EXPECT_TRUE(cell->iconV.lock()->image());
            EXPECT_TRUE(cell->updateIconView.lock()->isHidden());
        }
    // The amount is padded to two decimals: 12.5 becomes 12.50.
    EXPECT_EQ(AccountVC::balanceText(12.5f), "余额：12.50");
    screenshot("account_menu");
}

TEST_F(AccountVCTest, EveryRowOpensWhatItShould) {
    logIn();
    // `historyType` is compared only when the pushed screen is a MaintenanceListVC; in the other
    // rows its 0 has no effect.
    struct Case {
        int section, row;
        const char* opens; // class name of the pushed screen, or "" for none
        int historyType;
    };
    // The three rows of section 1 open the same class, so only the history type 0, 1 or 2 tells
    // them apart.
    const Case cases[] = {
        {0, 0, "ModifyPasswordVC", 0},
        {0, 1, "", 0},
        {1, 0, "MaintenanceListVC", 0},
        {1, 1, "MaintenanceListVC", 1},
        {1, 2, "MaintenanceListVC", 2},
        {2, 0, "", 0},
        {2, 1, "AboutUsVC", 0},
        {2, 2, "", 0},
    };
    // One menu serves all the cases, so each pass of the loop has to leave it on top again.
    auto menu = openMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
        ASSERT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(c.row, c.section)));
        settle();
        auto stack = driver.navigationStackClassNames();
        // Nothing was pushed for such a row, so the menu must still be on top. The `continue` also
        // skips the pop below, which would otherwise remove the menu itself.
        if (std::string(c.opens).empty()) {
            EXPECT_EQ(stack.back(), "AccountVC");
            continue;
        }
        EXPECT_EQ(stack.back(), c.opens);
        // The cast gives null for the other screens, so the type check and the wait run for the
        // history lists only.
        if (auto history = topScreen<MaintenanceListVC>()) {
            EXPECT_EQ(history->historyType, c.historyType);
            // The list's loading overlay covers the window until its answer is in.
            ASSERT_TRUE(waitFor([] { return HUDView::liveOverlays().empty(); }));
        }
        // Popped without animation to bring the menu back before the next row is selected.
        appDelegate->navigation->popViewControllerAnimated(false);
        settle();
    }
    // The hotline row asked the platform to dial, through the call prompt.
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(),
              std::vector<std::string>{"telprompt://4000000000"});
}

TEST_F(AccountVCTest, TheBalanceRowsButtonsOpenRechargeAndBalanceAndItRefreshesOnReturn) {
    logIn();
    openMenu();
    ASSERT_TRUE(driver.tapText("充值"));
    settle();
    auto recharge = topScreen<RechargeVC>();
    ASSERT_TRUE(recharge);
    // Opened from the menu, the recharge screen starts with no amount chosen.
    EXPECT_EQ(recharge->money, 0);

    // A recharge elsewhere changed the stored balance: the menu shows it when it is back.
    auto user = User::currentUser();
    // The balance changes while the recharge screen covers the menu, so the row can only be right
    // afterwards if the menu reads the user again on its return.
    user->remainMoney = 88.8f;
    user->save();
    driver.tapBackButton();
    // The pop has to finish before the row is read, because the refresh belongs to the menu's
    // return.
    settle();
    EXPECT_EQ(rowText(0, 1), "余额：88.80");

    ASSERT_TRUE(driver.tapText("明细"));
    settle();
    EXPECT_TRUE(topScreen<BalanceVC>());
}

TEST_F(AccountVCTest, LogOutReturnsToTheLogInScreenWithTheUserGone) {
    logIn();
    openMenu();
    // Makes sure there is a stored log-in to lose; without it the checks after the tap could pass
    // with nothing done.
    ASSERT_TRUE(User::isNeedAutoLogin());
    ASSERT_TRUE(driver.tapText("退出账户"));
    settle();
    // Comparing the whole stack shows that both the home screen and the menu are gone, not just
    // covered.
    EXPECT_EQ(driver.navigationStackClassNames(), std::vector<std::string>{"LoginVC"});
    EXPECT_EQ(appDelegate->loginOuts, 1);
    // Either no user at all or one that is not logged in counts as logged out, hence the null
    // check first.
    auto user = User::currentUser();
    EXPECT_FALSE(user && user->isLogined());
}

TEST_F(AccountVCTest, OnALargerScreenRowsAndTheLogOutButtonGrow) {
    // Set before the menu is made, so that its rows and button are laid out for this width.
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    logIn();
    openMenu();
    // The width ratio to a 320-point screen: 375 / 320 = 1.171875. A 44-point row becomes 44 *
    // 1.171875 = 51.5625.
    const double factor = 1.171875;
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).size.height, 51.5625);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).size.height, 16 * factor);
    auto button = std::dynamic_pointer_cast<UIButton>(driver.viewWithText("退出账户"));
    ASSERT_TRUE(button);
    // The button's unscaled size is that of its picture, so the expected values follow the picture
    // if it is replaced.
    CGSize image = UIImage::imageNamed("login_out_btn")->size();
    EXPECT_DOUBLE_EQ(button->frame().size.width, image.width * factor);
    EXPECT_DOUBLE_EQ(button->frame().size.height, image.height * factor);
    // Centred: half the screen's width less half the scaled button's width.
    EXPECT_DOUBLE_EQ(button->frame().origin.x, 375 / 2.0 - image.width * factor / 2);
    // The top margin is not multiplied by the factor.
    EXPECT_EQ(button->frame().origin.y, 22);
}

TEST_F(AccountVCTest, AboutLeadsToTheAgreementWhichRendersFromTheBundle) {
    logIn();
    auto about = open<AboutUsVC>();
    EXPECT_EQ(about->title(), "关于我们");
    screenshot("about_us");
    ASSERT_TRUE(driver.tapText("《用户使用协议》"));
    settle();
    auto agreement = topScreen<UserProtocolVC>();
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->title(), "用户使用协议");
    auto web = agreement->webView.lock();
    // Title, text and base address are read from the loaded document, so the load must end first.
    ASSERT_TRUE(driver.waitForWebLoad(web));
    EXPECT_EQ(web->pageTitle(), "Korvane 用户使用协议");
    EXPECT_NE(web->pageText().find("账户余额与充值"), std::string::npos);
    // The base address is a local directory. The closing slash matters because relative links
    // replace whatever follows the last slash.
    EXPECT_TRUE(web->baseURL().starts_with("file://"));
    EXPECT_TRUE(web->baseURL().ends_with("/"));
    settle();
    screenshot("user_protocol");
}

// These tests run without a log-in: the page is presented over whatever screen is on top of the
// navigation stack.
class WebVCTest : public AccountScreenTest {
  protected:
    // Makes, presents and settles the page. The `operatorHomePage` setting has to be in place
    // before this, as the page loads that address on its own.
    std::shared_ptr<WebVC> present() {
        auto page = OVBaseViewController::make<WebVC>();
        appDelegate->navigation->topViewController()->presentViewController(page, true);
        settle();
        return page;
    }
    std::shared_ptr<UIButton> back(const std::shared_ptr<WebVC>& page) { return page->backBtn.lock(); }
    std::shared_ptr<UIButton> forward(const std::shared_ptr<WebVC>& page) { return page->forwardBtn.lock(); }
};

TEST_F(WebVCTest, BackAndForwardFollowTheHistoryAfterLoadsAndPresses) {
    Settings::shared().set("operatorHomePage", Value(server->baseURL() + "/report/cjd/CJD5F3A9C1E"));
    auto page = present();
    auto web = page->webView.lock();
    EXPECT_TRUE(driver.viewWithText("正在加载...")) << "a loading overlay while the page loads";
    ASSERT_TRUE(driver.waitForWebLoad(web));
    // The page took its address from the setting; the test gave it none directly.
    EXPECT_EQ(web->request().url, server->baseURL() + "/report/cjd/CJD5F3A9C1E");
    EXPECT_FALSE(driver.viewWithText("正在加载..."));
    EXPECT_FALSE(back(page)->isEnabled());
    EXPECT_FALSE(forward(page)->isEnabled());

    // Following a link makes going back possible at once.
    web->loadRequest(URLRequest(server->baseURL() + "/report/cjd/OTHER"));
    ASSERT_TRUE(driver.waitForWebLoad(web));
    EXPECT_TRUE(back(page)->isEnabled());
    EXPECT_FALSE(forward(page)->isEnabled());

    // Going back loads the first page again, so the buttons are checked only after another wait.
    // The history then has one entry ahead and none behind, the reverse of the state before the
    // tap.
    ASSERT_TRUE(driver.tap(back(page)));
    ASSERT_TRUE(driver.waitForWebLoad(web));
    EXPECT_FALSE(back(page)->isEnabled());
    EXPECT_TRUE(forward(page)->isEnabled());
    settle();
    screenshot("web_page");

    ASSERT_TRUE(driver.tapText("完成"));
    settle();
    EXPECT_FALSE(driver.presentedViewController());
}

TEST_F(WebVCTest, APageThatCannotLoadShowsTheOverlayThenSaysSoUntilTheNextLoad) {
    // Nothing listens on port 1 of the loopback: the connection is refused.
    Settings::shared().set("operatorHomePage", Value("http://127.0.0.1:1/"));
    // Presented by hand instead of through present(), whose settle() would move the clock on
    // before the loading overlay is checked.
    auto page = OVBaseViewController::make<WebVC>();
    appDelegate->navigation->topViewController()->presentViewController(page, true);
    driver.runPending();
    EXPECT_TRUE(driver.viewWithText("正在加载...")) << "a loading overlay while the page loads";
    // The refusal arrives through the run loop at a time the test does not control, so it waits
    // for the text itself, at most for the request's own time-out.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return driver.viewWithText("加载失败") != nullptr; },
                                         URLRequest::DefaultTimeoutInterval))
        << "the failure text within the request's time-out";
    EXPECT_FALSE(driver.viewWithText("正在加载..."));
    // The text stays over the page, which never goes blank; a new load takes it away.
    driver.advance(5);
    EXPECT_TRUE(driver.viewWithText("加载失败"));
    screenshot("web_page_failed");
    // The same refused address again: the text must go as soon as the load starts and come back
    // when it fails, so the failure handling is shown to work more than once.
    page->webView.lock()->loadRequest(URLRequest("http://127.0.0.1:1/"));
    driver.runPending();
    EXPECT_FALSE(driver.viewWithText("加载失败"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return driver.viewWithText("加载失败") != nullptr; },
                                         URLRequest::DefaultTimeoutInterval));
    // The bars stay usable: one tap on done closes the page.
    ASSERT_TRUE(driver.tapText("完成"));
    settle();
    EXPECT_FALSE(driver.presentedViewController());
}

} // namespace
