#include "Account/MyMessageVC.h"
#include "Account/MessageCell.h"
#include "Account/OrderReportKind.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMessage.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationItem.h"
#include "Queries/SearchDeatilVC.h"
#include "tests/Account/AccountScreenTest.h"

namespace {

class MyMessageVCTest : public AccountScreenTest {
  protected:
    // Opens the notice list and waits for its load to end.
    std::shared_ptr<MyMessageVC> openList() {
        // Taken before the list opens, so that a load from an earlier opening cannot end the wait
        // below.
        size_t loads = server->received("noticeMsg/listNotice").size();
        auto list = open<MyMessageVC>();
        // The list hands out only a weak pointer; the fixture holds the table strongly for the row
        // helpers.
        table = list->tableView.lock();
        // The load has ended when its request has arrived and no overlay shows a spinner. An
        // overlay with only a text does not hold the wait up.
        EXPECT_TRUE(waitFor([&] {
            if (server->received("noticeMsg/listNotice").size() <= loads)
                return false;
            for (const auto& overlay : HUDView::liveOverlays())
                if (overlay->spinner())
                    return false;
            return true;
        }));
        settle();
        return list;
    }
    // The server's list answer replaced by these notices, for the next load.
    void answerListWith(const std::string& noticesJson) {
        // Wraps the notices in the success envelope, code 0 with the array as data. The fault
        // applies to the next list request, so this has to run before openList.
        StandInFault fault;
        fault.kind = StandInFault::Kind::CustomEnvelope;
        fault.body = R"({"code":0,"msg":"操作成功","data":)" + noticesJson + "}";
        server->failNext("noticeMsg/listNotice", fault);
    }
    // Gives null when the row has no cell or one of another type. Callers use the result at once,
    // so the row must exist.
    std::shared_ptr<MessageCell> cell(int row) {
        return std::dynamic_pointer_cast<MessageCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
    // An empty order number accepts the first row with the title. Several notices can share a
    // title, as the two "查询成功" ones do, and then the order number tells them apart. Without a
    // match the test is marked failed and row 0 is returned.
    int rowOf(const std::string& title, const std::string& orderNo = "") {
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto notice = cell(row)->object();
            if (notice->title.str() == title && (orderNo.empty() || notice->orderNo.str() == orderNo))
                return row;
        }
        ADD_FAILURE() << "no row " << title << " " << orderNo;
        return 0;
    }
    // Opens a row's detail and waits for its mark-read call to end.
    void openDetail(int row) {
        // A notice can be opened twice and sends its call each time, so the wait looks for growth
        // over this number rather than for a first call.
        size_t reads = server->received("noticeMsg/read").size();
        auto button = cell(row)->DetailBtn.lock();
        ASSERT_TRUE(button && !cell(row)->detailView.lock()->isHidden());
        ASSERT_TRUE(driver.tap(button));
        ASSERT_TRUE(waitFor([&] { return server->received("noticeMsg/read").size() > reads; }));
        // The answer comes back on the loop: give it its turn.
        waitFor([&] { return NetworkActivity::runningTransfers() == 0; });
        settle();
    }
    void toggleEditMode() {
        // The tap goes to the custom view of the top controller's right bar item, so the list
        // itself must be on top. The same button enters and leaves edit mode.
        auto item = appDelegate->navigation->topViewController()->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ASSERT_TRUE(driver.tap(item->customView()));
        settle();
    }
    // The caller takes the number before it triggers the deletion. For several deletions in a row
    // it passes the starting number plus those already done.
    void waitForDelete(size_t before) {
        ASSERT_TRUE(waitFor([&] { return server->received("noticeMsg/delete").size() > before; }));
        waitFor([&] { return NetworkActivity::runningTransfers() == 0; });
        settle();
    }
    // Reads the preference kept under the current user's id, not the open list's counter, so a
    // user must be logged in.
    static int64_t storedCount() {
        return Preferences::standard().integerForKey(User::unreadCountKey(User::currentUserId()));
    }
    void leave() {
        driver.tapBackButton();
        settle();
    }
    // Every visible notice card lies whole on the screen, and in edit mode right of its
    // select button, with its texts inside it.
    void expectCardsWholeOnScreen(bool editing) {
        const CGFloat screenWidth = table->bounds().size.width;
        for (const auto& visible : table->visibleCells()) {
            auto row = std::dynamic_pointer_cast<MessageCell>(visible);
            ASSERT_TRUE(row);
            auto card = row->wrapView.lock();
            // A null target converts to window coordinates, which brings in every offset between
            // the card and the screen edge.
            CGRect onScreen = card->convertRectToView(card->bounds(), nullptr);
            SCOPED_TRACE(row->titleL.lock()->text());
            EXPECT_GE(onScreen.origin.x, 0);
            EXPECT_LE(onScreen.origin.x + onScreen.size.width, screenWidth);
            auto select = row->selectBtn.lock();
            EXPECT_EQ(select->isHidden(), !editing);
            if (editing) {
                // The card has to start at or after the right edge of the select button, so the
                // two never overlap.
                CGRect mark = select->convertRectToView(select->bounds(), nullptr);
                EXPECT_GE(onScreen.origin.x, mark.origin.x + mark.size.width);
            }
            for (auto text : {row->titleL.lock(), row->contentL.lock()}) {
                CGRect frame = text->frame();
                EXPECT_LE(frame.origin.x + frame.size.width, card->bounds().size.width);
            }
            // A row height calculated too small would let the card run out of its row at the
            // bottom.
            EXPECT_LE(card->frame().origin.y + card->frame().size.height, row->bounds().size.height);
        }
    }

    std::shared_ptr<UITableView> table;
};

TEST_F(MyMessageVCTest, TheLoadMarksNoticesWithoutDetailReadAndCountsTheOthers) {
    logIn();
    // A null, an empty and a missing readTime all count as unread, and the type comes both as text
    // and as a number. Notice 12 is unread without a detail, 15 and 20 are unread with one, and 30
    // is already read.
    answerListWith(R"([
        {"id":12,"type":"1","title":"充值成功","contents":"您已成功充值100元。","readTime":null,"createTime":"2015-03-20 10:00:00"},
        {"id":15,"type":"2","title":"正在查询","contents":"您的车辆正在查询中。","readTime":"","createTime":"2015-03-19 11:00:00","orderNo":"M2","orderStatus":"2"},
        {"id":20,"type":2,"title":"查询成功","contents":"已出结果。","createTime":"2015-03-18 09:00:00","orderNo":"M3","orderStatus":"4","cjdId":"null"},
        {"id":30,"type":"1","title":"欢迎","contents":"欢迎使用。","readTime":"2015-02-01 09:10:00","createTime":"2015-02-01 09:00:00"}
    ])");
    auto list = openList();
    EXPECT_EQ(list->title(), "我的信息");
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    // The batch is sent once the list has loaded; its request may still be on its way.
    waitFor([&] { return !server->received("noticeMsg/read").empty(); });
    auto reads = server->received("noticeMsg/read");
    ASSERT_EQ(reads.size(), 1u);
    // Only 12 goes into the batch: 30 has been read before, and 15 and 20 wait until they are
    // opened.
    EXPECT_EQ(reads[0].field("ids"), "12");
    // Counts 15 and 20, the unread notices with a detail.
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 2);
    // The batch changes nothing on the screen: the dot stays until the next load.
    EXPECT_FALSE(cell(0)->pointV.lock()->isHidden());
    EXPECT_TRUE(cell(3)->pointV.lock()->isHidden());
    EXPECT_TRUE(cell(0)->detailView.lock()->isHidden());
    EXPECT_FALSE(cell(1)->detailView.lock()->isHidden());

    // An unread notice whose order is still in progress: marked read, counted down,
    // and nothing opens.
    openDetail(1);
    // The call names just the opened notice. Its order status "2" opens no report, so the list is
    // still the top screen below.
    EXPECT_EQ(server->received("noticeMsg/read").back().field("ids"), "15");
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 1);
    EXPECT_TRUE(cell(1)->pointV.lock()->isHidden());
    EXPECT_EQ(driver.navigationStackClassNames().back(), "MyMessageVC");
    // Opening it again sends the call again but counts nothing more.
    openDetail(1);
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 1);

    // A finished order whose report id is the text "null" opens the native report.
    openDetail(2);
    auto report = topScreen<SearchDeatilVC>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->detailType, OrderReportKind::Native);
    EXPECT_EQ(report->object->orderNo.str(), "M3");
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 0);
    // The report loads (this order is unknown to the server); its message goes before
    // the way back is tapped.
    ASSERT_TRUE(waitFor([&] { return report->detailRq && report->detailRq->finished; }));
    HUDView::dismissAllHud();
    // The first step back leaves the report, the second leaves the list and with that stores its
    // count.
    leave();
    leave();
    EXPECT_EQ(storedCount(), 0) << "the count is stored when the list goes out of sight";
    EXPECT_FALSE(User::hasUnreadMsg());
}

TEST_F(MyMessageVCTest, OpeningNoticesMarksThemReadAndOpensTheirReportByKind) {
    logIn();
    auto list = openList();
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    // The server's own notices are used here: three are unread with a detail, and each of the
    // cases below opens one of them.
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 3);
    EXPECT_TRUE(server->received("noticeMsg/read").empty()) << "no unread notice without detail";
    screenshot("notice_list");

    struct Case {
        const char* orderNo;
        int32_t kind;
    };
    const Case cases[] = {
        {"M20150312143000234567", OrderReportKind::Web},
        {"M20150310101500123456", OrderReportKind::Native}, // its report id is empty
        {"M20150315090000345678", OrderReportKind::Failure},
    };
    int expectedCount = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderNo);
        // Stays -1 when no row has the order number, so the check after the loop stops the test
        // before a wrong row is opened.
        int row = -1;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            if (cell(r)->object()->orderNo.str() == c.orderNo)
                row = r;
        ASSERT_GE(row, 0);
        // Copied before the tap, so the comparison below does not depend on the cell once the
        // report covers the list.
        std::string id = *cell(row)->object()->Id.str();
        openDetail(row);
        EXPECT_EQ(server->received("noticeMsg/read").back().field("ids"), id);
        auto report = topScreen<SearchDeatilVC>();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->detailType, c.kind);
        EXPECT_EQ(report->object->orderNo.str(), c.orderNo);
        // Each opened notice takes one off, 3 to 2, 1 and 0, whichever kind of report it leads to.
        EXPECT_EQ(list->hasDetailsUnreadMessageCount, --expectedCount);
        leave();
    }
    leave();
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(MyMessageVCTest, DeletingSelectedNoticesLowersTheCountAndTheLastLeavesNoData) {
    logIn();
    auto list = openList();
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    toggleEditMode();
    EXPECT_TRUE(list->editorEnable);
    EXPECT_FALSE(list->deleteView.lock()->isHidden());
    // The last notice scrolls clear of the delete bar.
    EXPECT_EQ(table->contentInset().bottom, list->deleteView.lock()->frame().size.height);

    // Select the two unread notices of finished orders.
    int web = rowOf("查询成功", "M20150312143000234567");
    // Both notices have the same title, so the order number picks the row. The two row numbers
    // hold only until the deletion moves the rows.
    int native = rowOf("查询成功", "M20150310101500123456");
    ASSERT_TRUE(driver.tap(cell(web)->selectBtn.lock()));
    ASSERT_TRUE(driver.tap(cell(native)->selectBtn.lock()));
    EXPECT_TRUE(cell(web)->object()->isSelected);
    settle();
    expectCardsWholeOnScreen(true);
    screenshot("notice_list_edit_mode");

    // Both selected notices go in one delete call; the later waits rely on that when they start
    // from deletes + 1.
    size_t deletes = server->received("noticeMsg/delete").size();
    ASSERT_TRUE(driver.tapText("删除"));
    waitForDelete(deletes);
    EXPECT_TRUE(driver.viewWithText("删除成功"));
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    // Of the three unread notices two were deleted, which leaves the failed order's.
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 1);
    EXPECT_FALSE(list->editorEnable) << "a deletion leaves edit mode";
    expectCardsWholeOnScreen(false);
    // The space kept free for the delete bar goes away together with the bar.
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_TRUE(list->deleteView.lock()->isHidden());

    // Swipe the rest away, once the message has gone: the read welcome notice, then
    // the failed order's.
    driver.advance(3);
    ASSERT_TRUE(driver.swipeToDelete(table, NSIndexPath::indexPathForRow(0, 0)));
    waitForDelete(deletes + 1);
    driver.advance(3);
    // Row 0 again, because the remaining notice has moved up. The welcome notice was already read
    // and took nothing off the count; this one takes it from 1 to 0.
    ASSERT_TRUE(driver.swipeToDelete(table, NSIndexPath::indexPathForRow(0, 0)));
    waitForDelete(deletes + 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->hasDetailsUnreadMessageCount, 0);
    EXPECT_TRUE(driver.viewWithText("暂无数据"));
    settle();
    screenshot("notice_list_empty");
    leave();
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(MyMessageVCTest, ASwipeDeletesOnlyItsOwnRow) {
    logIn();
    auto list = openList();
    toggleEditMode();
    // This selection stays in place through the whole test, to show that a swipe deletes by row
    // and not by selection.
    ASSERT_TRUE(driver.tap(cell(0)->selectBtn.lock()));
    toggleEditMode();
    // Selections survive leaving edit mode, and swiping is offered only outside it.
    EXPECT_TRUE(cell(0)->object()->isSelected);
    EXPECT_TRUE(driver.swipeRow(table, NSIndexPath::indexPathForRow(1, 0)));
    // Closes the row opened by the swipe, so that the next swipe starts from a table at rest.
    table->hideDeleteConfirmation();
    settle();

    // Read before the deletion, since afterwards row 2 holds the notice that was in row 3.
    std::string swiped = *cell(2)->object()->Id.str();
    size_t deletes = server->received("noticeMsg/delete").size();
    ASSERT_TRUE(driver.swipeToDelete(table, NSIndexPath::indexPathForRow(2, 0)));
    waitForDelete(deletes);
    // The id of the selected row 0 must not travel with the swiped one.
    EXPECT_EQ(server->received("noticeMsg/delete").back().field("ids"), swiped);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(cell(0)->object()->isSelected);
}

// The counterpart to the swipe outside edit mode: the same gesture on a row offers nothing while
// the select buttons show.
TEST_F(MyMessageVCTest, EditModeOffersNoSwipe) {
    logIn();
    openList();
    toggleEditMode();
    EXPECT_FALSE(driver.swipeRow(table, NSIndexPath::indexPathForRow(0, 0)));
}

TEST_F(MyMessageVCTest, AFailedLoadKeepsTheStoredCount) {
    logIn();
    // A number the empty list could not produce itself: had leaving stored the list's own count
    // after the failed load, 5 would be gone.
    User::setUnreadMesageCount(5);
    StandInFault fault;
    fault.kind = StandInFault::Kind::Html500;
    // Set before openList, because the fault is used up by the next list request.
    server->failNext("noticeMsg/listNotice", fault);
    auto list = openList();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver.viewWithText("暂无数据"));
    leave();
    EXPECT_EQ(storedCount(), 5);
    EXPECT_TRUE(User::hasUnreadMsg());
}

TEST_F(MyMessageVCTest, ANoticeWithDetailIs44PointsTaller) {
    const std::string text =
        "您查询的一汽奥迪维修保养记录已出结果，请查看报告。这是一段较长的正文，需要折行显示。";
    // Builds a notice by hand with the fields set here; the title is the same for all, so only
    // type and contents can change the height.
    auto notice = [](const char* type, const std::string& contents) {
        auto result = std::make_shared<RQMessage>();
        result->type = Value(type);
        result->title = Value("查询成功");
        result->contents = Value(contents);
        return result;
    };
    // The first two share their text and differ in type, so the difference in height is the detail
    // row alone. The third repeats the text three times to force more lines.
    auto plain = notice("1", text), detailed = notice("2", text), longer = notice("1", text + text + text);
    EXPECT_DOUBLE_EQ(MessageCell::calulateHeightWithtObject(*detailed) -
                         MessageCell::calulateHeightWithtObject(*plain),
                     44);
    EXPECT_GT(MessageCell::calulateHeightWithtObject(*longer),
              MessageCell::calulateHeightWithtObject(*plain));
    // In edit mode the narrower notice may take more lines, never fewer, and the detail
    // row still adds 44 points.
    for (const auto& each : {plain, detailed, longer})
        EXPECT_GE(MessageCell::calulateHeightWithtObject(*each, true),
                  MessageCell::calulateHeightWithtObject(*each, false));
    // Both heights are taken in edit mode, so the narrower width affects them alike and drops out
    // of the difference.
    EXPECT_DOUBLE_EQ(MessageCell::calulateHeightWithtObject(*detailed, true) -
                         MessageCell::calulateHeightWithtObject(*plain, true),
                     44);
    // The threefold text is long enough that the narrower width must cost at least one more line,
    // hence greater and not merely equal.
    EXPECT_GT(MessageCell::calulateHeightWithtObject(*longer, true),
              MessageCell::calulateHeightWithtObject(*longer, false));
    // Leaving out the second argument gives the height outside edit mode.
    EXPECT_DOUBLE_EQ(MessageCell::calulateHeightWithtObject(*plain, false),
                     MessageCell::calulateHeightWithtObject(*plain));
}

} // namespace
