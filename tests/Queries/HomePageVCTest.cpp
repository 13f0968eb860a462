// The home screen: its entries, the notice gate, the header's taps and lines, the red
// dot and the stretchy header; and the inspection booking page.
#include "Queries/HomePageVC.h"
#include "Queries/InsuranceVC.h"
#include "Queries/ValuationVC.h"
#include "Account/AccountVC.h"
#include "Account/BalanceVC.h"
#include "Account/MyMessageVC.h"
#include "Account/WebVC.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Settings.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Queries/CheckCarVC.h"
#include "Queries/HomeHeaderView.h"
#include "Queries/IconDefaultCell.h"
#include "Queries/MaintenanceAlertView.h"
#include "Queries/MaintenanceVC.h"
#include "tests/Queries/QueriesScreenTest.h"

namespace {

// Drives the home screen as a user would, by row, outlet and scroll offset, and then looks at
// which screen is on top of the navigation stack or what the header shows. openHome pushes the
// screen, entry and dotShown read its parts, and back returns to it between openings. Account
// state lives in User, outside the screen, so tests that change it call viewWillAppear by hand to
// have the header read it again. The last test covers the inspection booking page by itself,
// without logging in.
class HomePageVCTest : public QueriesScreenTest {
  protected:
    std::shared_ptr<HomePageVC> openHome() {
        auto home = push(OVBaseViewController::make<HomePageVC>());
        driver.advance(1);
        return home;
    }
    // Gives null when the row has no cell or one of another class, so callers assert the result
    // before reading its labels.
    std::shared_ptr<IconDefaultCell> entry(HomePageVC& home, int row) {
        return std::dynamic_pointer_cast<IconDefaultCell>(
            home.tableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
    bool dotShown(HomePageVC& home) { return !home.zoomView->pointView.lock()->isHidden(); }
    // Pops without animation, then advances the driver's clock so that whatever the return sets
    // off is done before the next step.
    void back() {
        navigation->popViewControllerAnimated(false);
        driver.advance(1);
    }
};

} // namespace

TEST_F(HomePageVCTest, TheFourEntriesShowTheirTextsAndTheHeaderTheAccount) {
    logInDemoUser();
    auto home = openHome();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_EQ(home->tableView->numberOfRowsInSection(0), 4);
    const char* titles[] = {"查维修", "查保险", "查估价", "上门检车"};
    const char* subtitles[] = {"查询车辆的维修、保养、事故维修历史等...", "查询车辆的出险理赔历史等...",
                               "查询车辆的建议收购价、零售价、新车参考价等...",
                               "预约现场检测新车、二手车..."};
    // The row number indexes both text arrays, so their order must match the rows, and also the
    // class names in vcs checked below.
    for (int row = 0; row < 4; ++row) {
        auto cell = entry(*home, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleL.lock()->text(), titles[row]);
        EXPECT_EQ(cell->subTitleL.lock()->text(), subtitles[row]);
        EXPECT_TRUE(cell->iconV.lock()->image()) << row;
    }
    EXPECT_EQ(home->vcs,
              (std::vector<std::string>{"MaintenanceVC", "InsuranceVC", "ValuationVC", "CheckCarVC"}));
    EXPECT_EQ(home->zoomView->accountL.lock()->text(), "账号：13800138000");
    EXPECT_EQ(home->zoomView->balanceL.lock()->text(), "余额：¥110.00");
    EXPECT_EQ(home->tableView->rowHeight(), 70);
    // The header has a negative origin: it fills the 250 points above the first row, ending at y =
    // 0 where the rows begin.
    EXPECT_EQ(home->zoomView->frame(), CGRectMake(0, -250, 320, 250));
    screenshot("home");

    auto user = User::currentUser();
    // 8.5 has one decimal, so the expected ¥8.50 also checks that the amount is padded to two.
    user->remainMoney = 8.5;
    user->save();
    home->viewWillAppear(false);
    EXPECT_EQ(home->zoomView->balanceL.lock()->text(), "余额：¥8.50");
}

TEST_F(HomePageVCTest, TheMaintenanceEntryPassesThroughTheNoticeUntilSkipped) {
    logInDemoUser();
    auto home = openHome();
    ASSERT_TRUE(driver.selectRow(home->tableView, NSIndexPath::indexPathForRow(0, 0)));
    auto notice = driver.viewOfClass<MaintenanceAlertView>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(top(), home) << "nothing opens before the confirmation";
    screenshot("maintenance-notice");
    ASSERT_TRUE(driver.tapOutlet("checkButton"));
    EXPECT_TRUE(notice->isSeleted);
    ASSERT_TRUE(driver.tapOutlet("okButton"));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MaintenanceVC>(top()));
    // The test still holds the notice through its shared pointer, so it can ask whether the view
    // has left its superview after being dismissed.
    EXPECT_FALSE(notice->superview());
    EXPECT_TRUE(User::currentUser()->doNotNeedShowMaintenanceAlertInfo);
    back();

    // The flag stored by the first pass decides this one: the same row now leads straight to the
    // form. The order of the two passes matters, since the first needs the flag unset.
    ASSERT_TRUE(driver.selectRow(home->tableView, NSIndexPath::indexPathForRow(0, 0)));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MaintenanceVC>(top())) << "skipped: the form opens at once";
    EXPECT_FALSE(driver.viewOfClass<MaintenanceAlertView>());
    back();

    // The other entries never pass through the notice.
    ASSERT_TRUE(driver.selectRow(home->tableView, NSIndexPath::indexPathForRow(1, 0)));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<InsuranceVC>(top()));
    back();
    ASSERT_TRUE(driver.selectRow(home->tableView, NSIndexPath::indexPathForRow(2, 0)));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ValuationVC>(top()));
    back();
    ASSERT_TRUE(driver.selectRow(home->tableView, NSIndexPath::indexPathForRow(3, 0)));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<CheckCarVC>(top()));
    back();
}

TEST_F(HomePageVCTest, HeaderTapsOpenBalanceNoticesAndAccount) {
    logInDemoUser();
    auto home = openHome();
    struct Case {
        const char* outlet;
        std::function<bool(const std::shared_ptr<UIViewController>&)> opened;
    };
    // Each case pairs an outlet with a check on the screen it opens. The checks are functions
    // because the class to cast to differs from case to case and is fixed at compile time.
    for (const Case& c : {
             Case{"balanceButton",
                  [](auto& s) { return std::dynamic_pointer_cast<BalanceVC>(s) != nullptr; }},
             Case{"messageButton",
                  [](auto& s) { return std::dynamic_pointer_cast<MyMessageVC>(s) != nullptr; }},
             Case{"accountButton",
                  [](auto& s) { return std::dynamic_pointer_cast<AccountVC>(s) != nullptr; }},
         }) {
        ASSERT_TRUE(driver.tapOutlet(c.outlet)) << c.outlet;
        driver.advance(1);
        EXPECT_TRUE(c.opened(top())) << c.outlet;
        // The opened screen may still be loading; its overlay goes with it.
        waitFor([] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }, 30);
        HUDView::dismissAllHud();
        // This has to be read before going back, because the home screen hides the bar again when
        // it returns.
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bar shows again on the next screen";
        back();
        EXPECT_TRUE(navigation->isNavigationBarHidden());
    }
    // Index 3 matches no header tap, so no screen comes back.
    EXPECT_FALSE(HomePageVC::screenForHeaderTap(3));
}

TEST_F(HomePageVCTest, ACustomMessageRaisesTheDotAndTheStoredCount) {
    logInDemoUser();
    // The count is cleared before the screen opens, so the dot starts hidden whatever an earlier
    // test left stored.
    User::setUnreadMesageCount(0);
    auto home = openHome();
    EXPECT_FALSE(dotShown(*home));
    // The screen gets no direct call here; posting the notification alone must both show the dot
    // and raise the stored count.
    NotificationCenter::defaultCenter().post(PushClient::DidReceiveMessageNotification);
    EXPECT_TRUE(dotShown(*home));
    EXPECT_TRUE(User::hasUnreadMsg());

    // Read elsewhere: the next appearance hides it again.
    User::setUnreadMesageCount(0);
    home->viewWillAppear(false);
    EXPECT_FALSE(dotShown(*home));
}

TEST_F(HomePageVCTest, PullingPastTheHeaderStretchesIt) {
    logInDemoUser();
    auto home = openHome();
    home->tableView->setContentOffset(CGPointMake(0, -200));
    EXPECT_EQ(home->zoomView->frame(), CGRectMake(0, -250, 320, 250)) << "less than its height: unchanged";
    home->tableView->setContentOffset(CGPointMake(0, -320));
    // Past 250 points the header's top follows the offset and its height grows by the same amount,
    // so its bottom stays on the rows: -320 + 320 = 0. At -200 the pull is still shorter than the
    // header.
    EXPECT_EQ(home->zoomView->frame(), CGRectMake(0, -320, 320, 320));
}

TEST_F(HomePageVCTest, TheInspectionPageDialsTheBookingNumber) {
    auto page = push(OVBaseViewController::make<CheckCarVC>());
    EXPECT_EQ(page->title(), "上门检车");
    ASSERT_TRUE(driver.tapOutlet("telButton"));
    auto dialled = UIApplication::sharedApplication()->dialledNumbers();
    // Exactly one number is expected, so the list of dialled numbers must be empty when the test
    // starts. It holds the bare number, while bookingURL adds the telprompt scheme in front.
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_EQ(dialled[0], Settings::shared().inspectionBookingNumber());
    EXPECT_EQ(CheckCarVC::bookingURL(), "telprompt://" + Settings::shared().inspectionBookingNumber());
    screenshot("check-car");
    ASSERT_TRUE(driver.tapOutlet("linkButton"));
    driver.advance(1);
    // The web page is presented over the booking page, not pushed, so it is looked up on the page
    // itself and not through top().
    EXPECT_TRUE(std::dynamic_pointer_cast<WebVC>(page->presentedViewController()));
}
