// The history list of maintenance orders against the stand-in server: tabs and counts,
// row taps, failed and superseded loads, and paying an order from its row.
#include "Queries/MaintenanceListVC.h"
#include "Account/RechargeVC.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryKind.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/SearchDeatilVC.h"
#include "tests/Queries/QueriesScreenTest.h"

namespace {

class MaintenanceListVCTest : public QueriesScreenTest {
  protected:
    // Sets the type before the push, since it decides what the screen loads, and returns without
    // waiting for the answer. 0 is maintenance.
    std::shared_ptr<MaintenanceListVC> openList(int type = 0) {
        auto list = OVBaseViewController::make<MaintenanceListVC>();
        list->historyType = type;
        push(list);
        return list;
    }
    // Waits until the answers of `count` list loads in all have been handled.
    bool waitForLoads(size_t count) {
        // count is the total since the test began, not the number of new loads: pass 1 after
        // opening and 2 after one refresh. A request alone is not enough, because the answer
        // counts as handled once the loading overlay has gone.
        return waitFor(
            [&] { return server->received("maintenance/history").size() >= count && !hasLoadingOverlay(); });
    }
    std::shared_ptr<UITableView> table(const MaintenanceListVC& list) { return list.tableView.lock(); }
    // Tabs with a coloured count have an attributed title, so that is read first; the plain title
    // is the fallback.
    std::string tabText(const MaintenanceListVC& list, size_t tab) {
        auto& button = list.segment->buttons[tab];
        if (auto title = button->attributedTitleForState(UIControlStateNormal))
            return title->string();
        return button->titleForState(UIControlStateNormal).value_or("");
    }
    // Gives the first label directly inside the footer. A missing footer and a footer without a
    // label both give "", so an empty result means that no message is shown.
    std::string footerText(const MaintenanceListVC& list) {
        auto footer = table(list)->tableFooterView();
        if (!footer)
            return "";
        for (auto& view : footer->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                return label->text();
        return "";
    }
};

} // namespace

TEST_F(MaintenanceListVCTest, TabsFilterTheOrdersAndCarryTheirCounts) {
    logInDemoUser();
    auto list = openList();
    ASSERT_TRUE(waitForLoads(1));
    // Each order is its own section with one row, so the number of sections is the number of
    // orders shown.
    EXPECT_EQ(table(*list)->numberOfSections(), 5);
    EXPECT_EQ(tabText(*list, 0), "全部");
    EXPECT_EQ(tabText(*list, 1), "待付款 1");
    EXPECT_EQ(tabText(*list, 2), "查询中 1");
    auto counted = list->segment->buttons[1]->attributedTitleForState(UIControlStateNormal);
    EXPECT_EQ(counted->attributesAtIndex(0).foregroundColor, UIColor::darkGrayColor());
    // In "待付款 1" the words take indexes 0 to 2, the space 3 and the count 4, so index 4 checks
    // that the number alone turns red.
    EXPECT_EQ(counted->attributesAtIndex(4).foregroundColor, UIColor::redColor());
    EXPECT_EQ(footerText(*list), "");

    ASSERT_TRUE(driver.tap(list->segment->buttons[2]));
    // Read straight after the tap with no wait: the tab filters orders already loaded instead of
    // asking the server again.
    ASSERT_EQ(table(*list)->numberOfSections(), 1);
    auto row = std::dynamic_pointer_cast<MaintenanceHistoryCell>(table(*list)->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusL.lock()->text(), "查询中");

    // A pull-down keeps the selected tab.
    ASSERT_TRUE(driver.pullToRefresh(table(*list)));
    // Two loads in all: the opening one and this refresh. The filter must be applied again to the
    // new orders, hence one section and not five.
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(list->segmentType, 2);
    EXPECT_EQ(table(*list)->numberOfSections(), 1);
    screenshot("history-list-in-progress");

    ASSERT_TRUE(driver.tap(list->segment->buttons[0]));
    EXPECT_EQ(table(*list)->numberOfSections(), 5);
    screenshot("history-list");
}

TEST_F(MaintenanceListVCTest, RowTapsOpenTheReportKindOfTheState) {
    // The report kind rule, as a table.
    struct Case {
        int32_t status;
        bool externalReport;
        std::optional<int32_t> kind;
    };
    // A failed order gives kind 2; a successful one gives 1 with a cjdId and 0 without. Kind 0 is
    // a real report, so callers must test whether the optional has a value, not whether the number
    // is zero.
    for (const Case& c :
         {Case{-1, false, 2}, Case{4, true, 1}, Case{4, false, 0}, Case{0, false, std::nullopt},
          Case{1, false, std::nullopt}, Case{3, false, std::nullopt}}) {
        RQMaintenanceHistory order;
        order.status = c.status;
        if (c.externalReport)
            order.cjdId = Value("CJD1");
        EXPECT_EQ(HistoryKind::reportKindForOrder(order), c.kind) << c.status;
    }

    logInDemoUser();
    auto list = openList();
    ASSERT_TRUE(waitForLoads(1));
    // Find the failed order and the awaiting one by their state.
    int failed = -1, awaiting = -1;
    // The orders are found by state, so the test does not depend on their position in the answer.
    // The static cast holds because a type 0 list contains maintenance orders.
    for (size_t i = 0; i < list->datasource.size(); ++i) {
        auto status = std::static_pointer_cast<RQMaintenanceHistory>(list->datasource[i])->status;
        if (status == -1)
            failed = int(i);
        if (status == 0)
            awaiting = int(i);
    }
    ASSERT_GE(failed, 0);
    ASSERT_GE(awaiting, 0);
    ASSERT_TRUE(driver.selectRow(table(*list), {awaiting, 0}));
    // Gives a screen that was wrongly pushed the chance to appear before the top is compared.
    driver.runPending();
    EXPECT_EQ(top(), list) << "an order awaiting payment opens nothing";
    ASSERT_TRUE(driver.selectRow(table(*list), {failed, 0}));
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<SearchDeatilVC>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailType, 2);
    EXPECT_EQ(detail->object, list->datasource[size_t(failed)]);
    // The report loads; its call ends before the test does.
    ASSERT_TRUE(waitFor([&] { return detail->detailRq && detail->detailRq->finished; }));
}

TEST_F(MaintenanceListVCTest, AFailedLoadKeepsItsMessageAndShowsTheEmptyFooter) {
    logInDemoUser();
    // Queued before the list opens, so its first load gets an HTML error page instead of an
    // envelope. There is no server message to read, so the app's own network text is expected.
    server->failNext("maintenance/history", fault(StandInFault::Kind::Html500));
    auto list = openList();
    ASSERT_TRUE(waitForLoads(1));
    // Comparing the whole list proves two things: the message is up and the loading overlay is
    // gone.
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"网络不稳定，请稍候再试"}));
    EXPECT_EQ(table(*list)->numberOfSections(), 0);
    EXPECT_EQ(tabText(*list, 1), "待付款 0");
    EXPECT_EQ(footerText(*list), "暂无数据");
    EXPECT_FALSE(list->hasCanDeleteObject);
    HUDView::dismissAllHud();
    screenshot("history-list-empty");
}

TEST_F(MaintenanceListVCTest, AnOlderAnswerArrivingLateIsIgnored) {
    logInDemoUser();
    // The delay just holds the first answer back; releaseHeld below sends it when the test is
    // ready, so nobody waits five minutes.
    server->failNext("maintenance/history", delay(std::chrono::minutes(5)));
    auto list = openList();
    // The first request must have reached the server before the next answer is queued, or the
    // empty list would go to the older load and the order would be reversed.
    ASSERT_TRUE(waitFor([&] { return server->received("maintenance/history").size() == 1; }));
    // The newer load answers an empty list at once.
    server->failNext("maintenance/history", fault(StandInFault::Kind::CustomEnvelope,
                                                  R"({"code":0,"msg":"成功","data":{"list":[]}})"));
    list->getDadaSource();
    ASSERT_TRUE(waitFor([&] { return !hasLoadingOverlay() && footerText(*list) == "暂无数据"; }));
    // Counted before the release but asserted after it: a failing ASSERT leaves the test at once,
    // and this way the held answer has been let go by then.
    auto before = server->received("maintenance/history").size();
    server->releaseHeld();
    ASSERT_EQ(before, 2u);
    // The held answer arrives: the activity indicator goes off once its call has ended.
    ASSERT_TRUE(
        waitFor([] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }, 30));
    // Had the late answer been accepted, its orders would appear as sections and the footer would
    // vanish.
    EXPECT_EQ(table(*list)->numberOfSections(), 0) << "the older answer must not replace the newer one";
    EXPECT_EQ(footerText(*list), "暂无数据");
}

TEST_F(MaintenanceListVCTest, PayingFromTheRowConfirmsPaysAndReloads) {
    logInDemoUser();
    auto list = openList();
    ASSERT_TRUE(waitForLoads(1));
    // The awaiting-payment tab leaves one order, so section 0, row 0 is certain to be the one with
    // a visible pay button.
    ASSERT_TRUE(driver.tap(list->segment->buttons[1]));
    auto row = std::dynamic_pointer_cast<MaintenanceHistoryCell>(table(*list)->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver.tap(row->payBtn.lock()));
    auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "支付本次查询费用20元");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    // Waits for the overlay as well as the request, since the request reaches the server before
    // its result is shown.
    ASSERT_TRUE(
        waitFor([&] { return server->received("maintenance/pay").size() == 1 && !overlayTexts().empty(); }));
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"支付成功"}));
    driver.advance(0.1);
    // The second load is the reload after payment. It brings the count of unpaid orders from 1 to
    // 0.
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(tabText(*list, 1), "待付款 0");
}

TEST_F(MaintenanceListVCTest, AShortBalanceOffersTheRechargeWithTheMissingAmount) {
    logInDemoUser();
    auto user = User::currentUser();
    // Saved before the list opens, so the balance check finds 3.50. The order costs 20, as the
    // alert in the test above states.
    user->remainMoney = 3.5;
    user->save();
    auto list = openList();
    ASSERT_TRUE(waitForLoads(1));
    ASSERT_TRUE(driver.tap(list->segment->buttons[1]));
    auto row = std::dynamic_pointer_cast<MaintenanceHistoryCell>(table(*list)->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(driver.tap(row->payBtn.lock()));
    auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "余额不足提示");
    EXPECT_EQ(alert->message(), "很抱歉！当前余额为3.50元，不足以支付本次查询，请充值");
    ASSERT_TRUE(driver.pressAlertButton("立即充值"));
    driver.advance(1);
    auto recharge = std::dynamic_pointer_cast<RechargeVC>(top());
    ASSERT_TRUE(recharge);
    // The missing amount is 20 - 3.5 = 16.5, passed on to the recharge screen so that it starts
    // with the sum needed.
    EXPECT_FLOAT_EQ(recharge->money, 16.5f);
    // A short balance is noticed before anything is sent, so the server must see no payment
    // attempt.
    EXPECT_TRUE(server->received("maintenance/pay").empty());
}

TEST_F(MaintenanceListVCTest, AValuationPassedInShowsAloneAndIsNotReloaded) {
    logInDemoUser();
    auto valuation = std::make_shared<RQValuationSearch>();
    valuation->title = Value("2015款 30 TFSI 自动舒适型");
    auto list = OVBaseViewController::make<MaintenanceListVC>();
    list->historyType = 2;
    // Both fields are set before the push. The record is then on screen at once, which is why no
    // wait comes before the section count.
    list->passObject = valuation;
    push(list);
    EXPECT_FALSE(list->segment) << "only maintenance has tabs";
    ASSERT_EQ(table(*list)->numberOfSections(), 1);
    EXPECT_EQ(list->datasource[0], valuation);
    // A pull-down begins a refresh that the screen ends at once, asking nothing.
    EXPECT_TRUE(driver.pullToRefresh(table(*list)));
    // The refresh has to be ended even though nothing is loaded; otherwise the header would keep
    // spinning with no answer to stop it.
    EXPECT_FALSE(UIPullToRefreshControl::headerOf(*table(*list))->isRefreshing());
    EXPECT_TRUE(server->received("valuation/history").empty());
    EXPECT_EQ(table(*list)->sectionHeaderHeight(), 0);
}
