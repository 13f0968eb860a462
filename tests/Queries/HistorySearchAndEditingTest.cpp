// The history list's search, edit mode and deletion, notes and footer, driven through
// the screen against the stand-in server.
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UISearchDisplayController.h"
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryBottomNote.h"
#include "Queries/LookMoreView.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/MaintenanceListVC.h"
#include "tests/Queries/QueriesScreenTest.h"

#include <algorithm>

namespace {

const std::string kNative = "M20150310101500123456";
const std::string kWeb = "M20150312143000234567";
const std::string kFailed = "M20150315090000345678";
const std::string kAwaiting = "M20150318160000456789";
const std::string kInProgress = "M20150319110000567890";

class HistoryListTest : public QueriesScreenTest {
  protected:
    std::shared_ptr<MaintenanceListVC> openList(int type = 0,
                                                std::shared_ptr<RQValuationSearch> passed = nullptr) {
        auto list = OVBaseViewController::make<MaintenanceListVC>();
        list->historyType = type;
        list->passObject = std::move(passed);
        push(list);
        if (!list->passObject) {
            EXPECT_TRUE(waitForIdle());
        }
        return list;
    }
    // Waits until no list load is running (its loading overlay is gone).
    bool waitForIdle() {
        driver.runPending();
        return waitFor([&] { return !hasLoadingOverlay(); });
    }
    std::shared_ptr<UITableView> mainTable(const MaintenanceListVC& list) { return list.tableView.lock(); }
    std::shared_ptr<UITableView> resultsTable(const MaintenanceListVC& list) {
        return list.searchDisController->searchResultsTableView();
    }
    static std::vector<std::string> orderNumbers(const MaintenanceListVC::Records& records) {
        std::vector<std::string> numbers;
        for (auto& record : records)
            numbers.push_back(
                std::static_pointer_cast<RQMaintenanceHistory>(record)->orderNo.str().value_or(""));
        return numbers;
    }
    static int sectionOf(const MaintenanceListVC::Records& records, const std::string& orderNo) {
        auto numbers = orderNumbers(records);
        auto found = std::find(numbers.begin(), numbers.end(), orderNo);
        return found == numbers.end() ? -1 : int(found - numbers.begin());
    }
    std::vector<std::string> ordersOnServer() {
        return server->application().orderNumbers(server->demoAccount().phoneNo);
    }
    // Marks a row in edit mode through its selection button.
    bool mark(MaintenanceListVC& list, const std::string& orderNo) {
        int section = sectionOf(list.datasource, orderNo);
        auto table = mainTable(list);
        table->scrollToRowAtIndexPath({section, 0}, UITableViewScrollPositionNone, false);
        auto row =
            std::dynamic_pointer_cast<MaintenanceHistoryCell>(table->cellForRowAtIndexPath({section, 0}));
        return row && driver.tap(row->selectBtn.lock());
    }
    // Runs a search the way a person does: the title image, typing, the search key.
    void searchFor(MaintenanceListVC& list, const std::string& keyword) {
        list.search();
        driver.search(list.searchBar, keyword);
        ASSERT_TRUE(waitForIdle());
    }
};

} // namespace

TEST_F(HistoryListTest, ASearchShowsOnlyMatchesAndTheMainListStaysCurrent) {
    logInDemoUser();
    auto list = openList();
    ASSERT_EQ(list->datasource.size(), 5u);
    EXPECT_EQ(list->searchBar->placeholder(), "搜索");

    // An empty keyword sends nothing.
    list->search();
    EXPECT_EQ(list->searchBar->superview(), navigation->view());
    size_t loads = server->received("maintenance/history").size();
    driver.search(list->searchBar, "");
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"请输入检索关键字"}));
    EXPECT_EQ(server->received("maintenance/history").size(), loads);
    HUDView::dismissAllHud();

    // A keyword: the results show the matches only; the main list and tabs stay.
    driver.search(list->searchBar, "宝马");
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(server->lastReceived("maintenance/history")->field("mark"), "宝马");
    EXPECT_EQ(orderNumbers(list->resultsArr), (std::vector<std::string>{kWeb}));
    EXPECT_EQ(resultsTable(*list)->numberOfSections(), 1);
    EXPECT_EQ(list->datasource.size(), 5u);
    screenshot("history-search");

    // Typing again empties the results at once.
    driver.typeText(list->searchBar->textField(), "3");
    EXPECT_TRUE(list->resultsArr.empty());
    EXPECT_EQ(resultsTable(*list)->numberOfSections(), 0);

    // The search ends by a tap on the dimmed list (the bar emptied, so no results
    // cover it): the keyword goes with it, so a pull-down reloads the main list.
    driver.clearText(list->searchBar->textField());
    list->searchBar->resignFirstResponder();
    ASSERT_TRUE(list->searchMark);
    ASSERT_TRUE(driver.tap(list->searchDisController->dimmingView()));
    EXPECT_FALSE(list->searchDisController->isActive());
    EXPECT_FALSE(list->searchMark);
    EXPECT_FALSE(list->searchBar->superview());
    ASSERT_TRUE(driver.pullToRefresh(mainTable(*list)));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(server->lastReceived("maintenance/history")->field("mark").value_or(""), "");
    EXPECT_EQ(list->datasource.size(), 5u);

    // The cancel button ends a search too.
    searchFor(*list, "速腾");
    EXPECT_EQ(orderNumbers(list->resultsArr), (std::vector<std::string>{kFailed}));
    ASSERT_TRUE(driver.tapSearchCancel(list->searchBar));
    EXPECT_FALSE(list->searchMark);
}

TEST_F(HistoryListTest, ADeletionFromTheResultsRefreshesThemAndThenTheMainList) {
    logInDemoUser();
    auto list = openList();
    searchFor(*list, "速腾");
    ASSERT_EQ(orderNumbers(list->resultsArr), (std::vector<std::string>{kFailed}));

    // The swiped result is deleted, not the record at its position in the main list.
    ASSERT_TRUE(driver.swipeToDelete(resultsTable(*list), {0, 0}));
    auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "确定要删除记录吗?");
    ASSERT_TRUE(driver.pressAlertButton("是"));
    ASSERT_TRUE(waitFor([&] { return server->lastReceived("maintenance/delete").has_value(); }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"), kFailed);
    ASSERT_TRUE(waitFor([&] { return list->resultsArr.empty() && !hasLoadingOverlay(); }));
    EXPECT_EQ(list->datasource.size(), 5u) << "the main list is not touched while searching";

    // Once the search ends, the main list is loaded again and is current.
    ASSERT_TRUE(driver.tapSearchCancel(list->searchBar));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(sectionOf(list->datasource, kFailed), -1);
    EXPECT_EQ(list->datasource.size(), 4u);
}

TEST_F(HistoryListTest, EditModeDeletesTheMarkedRecords) {
    logInDemoUser();
    auto list = openList();
    auto bar = list->deleteView.lock();
    EXPECT_TRUE(bar->isHidden());

    list->rightAction(nullptr);
    EXPECT_TRUE(list->editorEnable);
    EXPECT_FALSE(bar->isHidden());
    // The last record scrolls clear of the delete bar.
    EXPECT_EQ(mainTable(*list)->contentInset().bottom, bar->frame().size.height);
    ASSERT_TRUE(mark(*list, kNative));
    ASSERT_TRUE(mark(*list, kAwaiting));
    screenshot("history-edit-mode");

    // "否" keeps the marks; "是" sends both keys in list order.
    ASSERT_TRUE(driver.tapOutlet("deleteButton"));
    ASSERT_TRUE(driver.pressAlertButton("否"));
    EXPECT_FALSE(server->lastReceived("maintenance/delete"));
    ASSERT_TRUE(driver.tapOutlet("deleteButton"));
    ASSERT_TRUE(driver.pressAlertButton("是"));
    ASSERT_TRUE(waitFor([&] { return server->lastReceived("maintenance/delete").has_value(); }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"), kAwaiting + "," + kNative);
    ASSERT_TRUE(waitFor([&] { return list->datasource.size() == 3u && !hasLoadingOverlay(); }));
    EXPECT_FALSE(list->editorEnable);
    EXPECT_TRUE(bar->isHidden());
    auto left = ordersOnServer();
    EXPECT_EQ(std::vector<std::string>(left.begin(), left.end()).size(), 3u);
    EXPECT_EQ(std::count(left.begin(), left.end(), kNative), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), kAwaiting), 0);

    // A swipe deletes its own record only.
    EXPECT_FALSE(driver.swipeRow(mainTable(*list), {sectionOf(list->datasource, kInProgress), 0}))
        << "an order in progress cannot be deleted";
    ASSERT_TRUE(driver.swipeToDelete(mainTable(*list), {sectionOf(list->datasource, kWeb), 0}));
    ASSERT_TRUE(driver.pressAlertButton("是"));
    ASSERT_TRUE(waitFor([&] { return list->datasource.size() == 2u && !hasLoadingOverlay(); }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"), kWeb);
    left = ordersOnServer();
    EXPECT_EQ(left, (std::vector<std::string>{kFailed, kInProgress}));
}

TEST_F(HistoryListTest, ASwipeInEditModeTakesTheMarkedRecordsAlongAndNoneOutOfIt) {
    logInDemoUser();
    auto list = openList();
    auto marked = [&](const std::string& orderNo) {
        return std::static_pointer_cast<RQMaintenanceHistory>(
                   list->datasource[size_t(sectionOf(list->datasource, orderNo))])
            ->isSelected;
    };
    // Marks made in edit mode, which is then left: they are gone, and a swipe out of edit
    // mode deletes its own record only.
    list->rightAction(nullptr);
    ASSERT_TRUE(mark(*list, kNative));
    list->rightAction(nullptr);
    EXPECT_FALSE(list->editorEnable);
    EXPECT_FALSE(marked(kNative));
    ASSERT_TRUE(driver.swipeToDelete(mainTable(*list), {sectionOf(list->datasource, kAwaiting), 0}));
    ASSERT_TRUE(driver.pressAlertButton("是"));
    ASSERT_TRUE(waitFor([&] { return list->datasource.size() == 4u && !hasLoadingOverlay(); }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"), kAwaiting);

    // In edit mode with another record marked, a swipe marks its own and, after "是",
    // deletes both in list order; "否" leaves both marked, the swiped one showing it.
    list->rightAction(nullptr);
    ASSERT_TRUE(mark(*list, kNative));
    int failed = sectionOf(list->datasource, kFailed);
    ASSERT_TRUE(driver.swipeToDelete(mainTable(*list), {failed, 0}));
    ASSERT_TRUE(driver.pressAlertButton("否"));
    EXPECT_TRUE(marked(kNative));
    EXPECT_TRUE(marked(kFailed));
    auto row = std::dynamic_pointer_cast<MaintenanceHistoryCell>(
        mainTable(*list)->cellForRowAtIndexPath({failed, 0}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->selectBtn.lock()->isSelected());
    ASSERT_TRUE(driver.swipeToDelete(mainTable(*list), {failed, 0}));
    ASSERT_TRUE(driver.pressAlertButton("是"));
    ASSERT_TRUE(waitFor([&] { return list->datasource.size() == 2u && !hasLoadingOverlay(); }));
    EXPECT_EQ(server->lastReceived("maintenance/delete")->field("orderNos"), kFailed + "," + kNative);
    EXPECT_EQ(ordersOnServer(), (std::vector<std::string>{kWeb, kInProgress}));
    EXPECT_FALSE(list->editorEnable);
}

TEST_F(HistoryListTest, NothingDeletableRefusesEditModeButItCanAlwaysBeLeft) {
    logInDemoUser();
    auto list = openList();
    list->rightAction(nullptr);
    ASSERT_TRUE(list->editorEnable);
    // A reload finds nothing deletable while edit mode is on: the button still leaves it.
    list->hasCanDeleteObject = false;
    list->rightAction(nullptr);
    EXPECT_FALSE(list->editorEnable);
    EXPECT_TRUE(list->deleteView.lock()->isHidden());
    EXPECT_EQ(mainTable(*list)->contentInset().bottom, 0);
    // Turning it on is refused.
    list->rightAction(nullptr);
    EXPECT_FALSE(list->editorEnable);
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"暂时没有可删除的记录"}));
}

TEST_F(HistoryListTest, AnEmptyInsuranceListAsksAndSendsNothing) {
    logIn("13900139000", "second2015");
    auto list = openList(1);
    EXPECT_EQ(list->searchBar->placeholder(), "输入备注/证件号检索");
    list->rightAction(nullptr);
    EXPECT_TRUE(list->editorEnable);
    ASSERT_TRUE(driver.tapOutlet("deleteButton"));
    ASSERT_TRUE(driver.pressAlertButton("是"));
    driver.runPending();
    EXPECT_FALSE(server->lastReceived("insurance/delete"));
    // The note hides while the list is empty.
    auto note = mainTable(*list)->viewWithTag(HistoryBottomNote::Tag);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isHidden());
}

TEST_F(HistoryListTest, TheNoteFollowsTheRows) {
    logInDemoUser();
    auto list = openList();
    auto table = mainTable(*list);
    auto note = table->viewWithTag(HistoryBottomNote::Tag);
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isHidden());
    CGFloat bar = navigation->navigationBar()->frame().size.height;
    EXPECT_EQ(note->frame().origin.y,
              HistoryBottomNote::top(table->contentSize().height,
                                     UIScreen::mainScreen()->bounds().size.height, bar, 20));
    EXPECT_EQ(UITestDriver::textOf(*note->subviews().front()),
              "以上仅为4S店维修保养记录，并不代表所有维修信息");
    // Fewer rows: the note stays 50 points above the bottom.
    ASSERT_TRUE(driver.tap(list->segment->buttons[1]));
    EXPECT_EQ(note->frame().origin.y, UIScreen::mainScreen()->bounds().size.height - bar - 20 - 50);
}

TEST_F(HistoryListTest, AJustMadeValuationHasTheEarlierValuationsFooter) {
    logInDemoUser();
    auto passed = std::make_shared<RQValuationSearch>();
    passed->Id = 99;
    passed->title = "奥迪A4L 2015款 30 TFSI 自动舒适型";
    // The rest of a valuation's answer, so the row is drawn as the user sees it.
    passed->createTime = "2015-03-20 10:30:00";
    passed->cityName = "北京";
    passed->mileage = "3.5";
    passed->regDate = "2015-06";
    passed->dealerBuyPrice = 21.5f;
    passed->goodPrice = 23.8f;
    passed->dealerPrice = 25.2f;
    passed->price = 23.6f;
    auto list = openList(2, passed);
    auto table = mainTable(*list);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_TRUE(server->received("valuation/history").empty());
    auto footer = std::dynamic_pointer_cast<LookMoreView>(list->viewForFooterInSection(*table, 0));
    ASSERT_TRUE(footer);
    EXPECT_EQ(list->heightForFooterInSection(*table, 0), 75);
    EXPECT_FALSE(list->viewForFooterInSection(*resultsTable(*list), 0));
    EXPECT_EQ(list->heightForFooterInSection(*resultsTable(*list), 0), 0);
    screenshot("history-valuation-passed");

    // A search there looks through the whole valuation history.
    searchFor(*list, "奥迪");
    EXPECT_EQ(server->lastReceived("valuation/history")->field("modelName"), "奥迪");
    ASSERT_TRUE(driver.tapSearchCancel(list->searchBar));

    footer->tapped();
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(list->passObject);
    EXPECT_EQ(server->received("valuation/history").size(), 2u);
    EXPECT_FALSE(list->viewForFooterInSection(*table, 0));
    EXPECT_GE(table->numberOfSections(), 2);
}

TEST_F(HistoryListTest, AnOrderPaidFromASearchResultShowsUnderInProgress) {
    logInDemoUser();
    auto list = openList();
    // Edit mode ends when a search begins.
    list->rightAction(nullptr);
    ASSERT_TRUE(list->editorEnable);
    searchFor(*list, "卡罗拉");
    EXPECT_FALSE(list->editorEnable);
    EXPECT_TRUE(list->deleteView.lock()->isHidden());
    ASSERT_EQ(orderNumbers(list->resultsArr), (std::vector<std::string>{kAwaiting}));

    auto row =
        std::dynamic_pointer_cast<MaintenanceHistoryCell>(resultsTable(*list)->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver.tap(row->payBtn.lock()));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    ASSERT_TRUE(
        waitFor([&] { return server->received("maintenance/pay").size() == 1 && !overlayTexts().empty(); }));
    driver.advance(0.1);
    ASSERT_TRUE(waitForIdle());
    // The reload went to the search results, which show the order in progress.
    ASSERT_EQ(list->resultsArr.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<RQMaintenanceHistory>(list->resultsArr[0])->status, 1);
    EXPECT_EQ(server->lastReceived("maintenance/history")->field("mark"), "卡罗拉");

    // Once the search ends the main list is loaded again: the order is under "查询中".
    ASSERT_TRUE(driver.tapSearchCancel(list->searchBar));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(sectionOf(list->waitPayObjects, kAwaiting), -1);
    EXPECT_GE(sectionOf(list->inQueryObjects, kAwaiting), 0);
    ASSERT_TRUE(driver.tap(list->segment->buttons[2]));
    EXPECT_GE(sectionOf(list->datasource, kAwaiting), 0);
}
