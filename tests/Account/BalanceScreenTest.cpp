// The balance screen paging through the stand-in's history, its header and its rows.
#include "Account/BalanceCell.h"
#include "Account/BalanceVC.h"
#include "Account/RechargeVC.h"
#include "Api/RQBalanceHistory.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UITableView.h"
#include "tests/Account/PaymentScreenTest.h"

// Opens the balance screen on the fixture's navigation stack and keeps step with it by counting
// the history requests that reached the server.
class BalanceScreenTest : public PaymentScreenTest {
  protected:
    // Returns only when the first page has been answered. A fault meant for that page must
    // therefore be queued before this call.
    std::shared_ptr<BalanceVC> open() {
        auto screen = OVBaseViewController::make<BalanceVC>();
        navigation->pushViewController(screen, false);
        waitForPages(1);
        return screen;
    }
    // Waits until `count` history pages have been asked for and answered.
    void waitForPages(size_t count) {
        // `count` is the running total since the test began, not the number of new requests, so
        // successive steps wait for 1, 2, 3 and so on.
        ASSERT_TRUE(waitFor([&] {
            if (server->received("recharge/history").size() < count)
                return false;
            // The page has been taken in once its loading overlay is gone.
            for (auto& overlay : HUDView::liveOverlays())
                if (overlay->spinner())
                    return false;
            return true;
        })) << server->received("recharge/history").size();
        // Lets work that the answer queued run before the caller looks at the screen.
        driver.runPending();
    }
    // Needs at least one history request to have arrived, since the result is dereferenced. A
    // request without the field gives an empty text.
    std::string lastPageAsked() const {
        return server->lastReceived("recharge/history")->field("page").value_or("");
    }
    // Makes a fault that answers with the given body, so a test can choose exactly what the
    // history request returns.
    static StandInFault envelope(const std::string& body) {
        StandInFault fault;
        fault.kind = StandInFault::Kind::CustomEnvelope;
        fault.body = body;
        return fault;
    }
    std::shared_ptr<UITableView> table() const { return driver.outlet<UITableView>("tableView"); }
    bool showsEmptyFooter() const { return driver.viewWithText("暂无数据") != nullptr; }
    // Gets a cell straight from its nib, without a table. Returns null when the nib is missing or
    // holds no BalanceCell, which the caller has to check.
    static std::shared_ptr<BalanceCell> loadFromNibCell() {
        auto nib = UINib::nibWithNibName("BalanceCell");
        for (auto& view : nib ? nib->instantiateWithOwner(nullptr) : std::vector<std::shared_ptr<UIView>>{})
            if (auto cell = std::dynamic_pointer_cast<BalanceCell>(view))
                return cell;
        return nullptr;
    }
};

TEST_F(BalanceScreenTest, PagesAppendAndAPullDownStartsAgainAtPageOne) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "我的余额");
    EXPECT_EQ(screen->dataSource.size(), 10u);
    // `currentPage` is the page to ask for next, so it is already 2 once page 1 is in.
    EXPECT_EQ(screen->currentPage, 2);
    // The header's amount comes with a separate request, so it may show later than the rows.
    ASSERT_TRUE(waitFor([&] { return driver.viewWithText("余额：¥110.00元") != nullptr; }));

    EXPECT_TRUE(driver.pullUpToLoadMore(table()));
    waitForPages(2);
    EXPECT_EQ(lastPageAsked(), "2");
    // The second page brings the last two of twelve rows, added after the first ten.
    EXPECT_EQ(screen->dataSource.size(), 12u);
    EXPECT_EQ(screen->currentPage, 3);

    // Past the last page: nothing changes and the footer control stops.
    EXPECT_TRUE(driver.pullUpToLoadMore(table()));
    waitForPages(3);
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(screen->dataSource.size(), 12u);
    // An empty page past the end does not move the counter on, unlike the two pages with rows
    // before it.
    EXPECT_EQ(screen->currentPage, 3);
    EXPECT_FALSE(UIPullToRefreshControl::footerOf(*table())->isRefreshing());
    EXPECT_FALSE(showsEmptyFooter());

    EXPECT_TRUE(driver.pullToRefresh(table()));
    waitForPages(4);
    EXPECT_EQ(lastPageAsked(), "1");
    // Ten rows and not twenty-two: page 1 replaces the list instead of being added to it.
    EXPECT_EQ(screen->dataSource.size(), 10u);
    EXPECT_EQ(screen->currentPage, 2);
    EXPECT_FALSE(UIPullToRefreshControl::headerOf(*table())->isRefreshing());
    // The balance is asked for beside the page, so its request may arrive after it.
    EXPECT_TRUE(waitFor([&] { return server->received("user/loginByToken").size() >= 4u; }));
    // One request for the opening and one for each of the three pulls so far, upwards or
    // downwards.
    EXPECT_EQ(server->received("user/loginByToken").size(), 4u) << "every pull refreshes the balance";

    // A failed page keeps the rows.
    StandInFault broken;
    broken.kind = StandInFault::Kind::Html500;
    // Applies to the next history request only, so it is queued right before the pull that should
    // fail.
    server->failNext("recharge/history", broken);
    EXPECT_TRUE(driver.pullUpToLoadMore(table()));
    waitForPages(5);
    EXPECT_EQ(screen->dataSource.size(), 10u);
    // The counter still names the page that failed, so it was not skipped.
    EXPECT_EQ(screen->currentPage, 2);
    // Clears what the failure left on the screen before the next pull.
    HUDView::dismissAllHud();

    // A first page that comes back empty replaces the list.
    server->failNext("recharge/history", envelope(R"({"code":0,"msg":"成功","data":{"list":[]}})"));
    EXPECT_TRUE(driver.pullToRefresh(table()));
    waitForPages(6);
    // An empty first page clears the rows, whereas the empty third page above left them alone:
    // only page 1 stands for the whole list.
    EXPECT_TRUE(screen->dataSource.empty());
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_TRUE(showsEmptyFooter());
}

TEST_F(BalanceScreenTest, AnEmptyFirstPageShowsTheFooter) {
    // Here `data` has no list at all, which must count the same as an empty one. Queued before
    // open(), because opening the screen sends the request.
    server->failNext("recharge/history", envelope(R"({"code":0,"msg":"成功","data":{}})"));
    auto screen = open();
    EXPECT_TRUE(screen->dataSource.empty());
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_TRUE(showsEmptyFooter());

    // The right button opens the recharge screen.
    ASSERT_TRUE(driver.tapText("充值"));
    // Gives the push a second to finish before the top screen is read.
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<RechargeVC>(navigation->topViewController()));
}

TEST_F(BalanceScreenTest, RowsShowSignedColouredAmountsAndLeaveRoomForTheTime) {
    // One cell serves all the cases, as in a table that reuses its cells, so each setObject() has
    // to replace the text and colour of the row before.
    auto cell = loadFromNibCell();
    ASSERT_TRUE(cell);
    struct Case {
        int payout;
        Value money;
        std::string shown;
        UIColor colour;
    };
    const UIColor green(67 / 255.0, 214 / 255.0, 81 / 255.0), red(245 / 255.0, 51 / 255.0, 47 / 255.0);
    // A payout of 20.00 gets a minus and is green, and the same sum coming in gets a plus and is
    // red. An amount that already has a minus, -5, gets no second sign and is green although it is
    // no payout. The number 30 is shown without added decimals.
    for (const Case& c : {Case{1, Value("20.00"), "-20.00", green}, Case{0, Value("20.00"), "+20.00", red},
                          Case{0, Value("-5"), "-5", green}, Case{0, Value(30), "+30", red}}) {
        auto row = std::make_shared<RQBalanceHistory>();
        row->name = Value("余额充值");
        row->payWay = Value("支付宝");
        row->createTime = Value("2026-12-17 08:30:00");
        row->money = c.money;
        row->isPayout = c.payout;
        cell->setObject(row);
        EXPECT_EQ(cell->moneyL.lock()->text(), c.shown);
        EXPECT_EQ(cell->moneyL.lock()->textColor(), c.colour) << c.shown;
    }
    EXPECT_EQ(cell->resultL.lock()->text(), "余额充值");
    EXPECT_EQ(cell->carNameL.lock()->text(), "支付宝");

    cell->setFrame(CGRectMake(0, 0, 320, 66));
    // The frames read below are valid only after this layout pass at the new width.
    cell->layoutIfNeeded();
    auto time = cell->timeL.lock();
    // Measured with the label's own font, because the room left for the result text depends on how
    // wide the time really is.
    CGFloat timeWidth = TextMeasurer::shared().measure(time->text(), time->font()).width;
    auto result = cell->resultL.lock();
    // The result text gets what remains of the content view after 15 on the left, the time's width
    // and a gap of 24.
    EXPECT_NEAR(result->frame().size.width, cell->contentView()->frame().size.width - 15 - timeWidth - 24,
                0.01);
    EXPECT_NEAR(result->frame().origin.x, 15, 0.01);
    // The time's right edge, converted to the content view's coordinates, less the width of its
    // text is where a right-aligned time begins. The result text must end at or before that point.
    EXPECT_LE(result->frame().maxX(),
              time->convertRectToView(time->bounds(), cell->contentView()).maxX() - timeWidth);
}

TEST_F(BalanceScreenTest, TheHistoryLooksFinished) {
    open();
    // Without this wait the picture could be taken before the balance is in the header.
    ASSERT_TRUE(waitFor([&] { return driver.viewWithText("余额：¥110.00元") != nullptr; }));
    ASSERT_TRUE(driver.saveScreenshot(screenshotPath("balance"), 2));
}
