// The maintenance report in its three forms, opened the way the history list opens it
// and loaded over real HTTP from the stand-in server.
#include "Queries/SearchDeatilVC.h"
#include "Account/BalanceVC.h"
#include "Api/RQMaintenanceDetail.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIWebView.h"
#include "Queries/ImageBrowseVC.h"
#include "Queries/MaintenanceDetailImageCell.h"
#include "tests/Queries/ResultsScreenTest.h"

#include <gtest/gtest.h>

namespace {

// The first two orders are opened in state 4 and the last in state -1. The counts, dates and
// remarks expected below are the server's answers for these very numbers, so an id can't be
// swapped without its texts.
const std::string kNativeOrder = "M20150310101500123456";
const std::string kWebOrder = "M20150312143000234567";
const std::string kWebReportId = "CJD5F3A9C1E";
const std::string kFailedOrder = "M20150315090000345678";

// Outlets are weak pointers, and the parts a report form doesn't use are gone from the screen. An
// expired label gives a marker text, so a comparison fails with a readable message instead of
// dereferencing null.
std::string labelText(const std::weak_ptr<UILabel>& label) {
    auto strong = label.lock();
    return strong ? strong->text() : "<no label>";
}

} // namespace

// State -1 gives form 2 with or without an id. State 4 is the one state where the id decides: 1
// with it, 0 without. The remaining states give nullopt, meaning no report opens.
TEST(ReportKindRule, ChoosesTheFormByStateAndExternalId) {
    struct Case {
        int status;
        bool hasId;
        std::optional<int32_t> kind;
    };
    const Case cases[] = {
        {-1, false, 2},
        {-1, true, 2},
        {4, true, 1},
        {4, false, 0},
        {0, true, std::nullopt},
        {1, true, std::nullopt},
        {2, false, std::nullopt},
        {3, true, std::nullopt},
        {5, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchDeatilVC::reportKind(c.status, c.hasId), c.kind) << c.status << " " << c.hasId;

    // A listed id is present unless the list left it null; a pushed id, unless it is
    // empty or the text "null".
    EXPECT_TRUE(SearchDeatilVC::hasExternalReportId(Value(kWebReportId)));
    // The two overloads differ on empty text: wrapped in a Value it counts as present, as a plain
    // std::string it doesn't. The argument's type picks the rule, so the explicit std::string()
    // below matters.
    EXPECT_TRUE(SearchDeatilVC::hasExternalReportId(Value("")));
    EXPECT_FALSE(SearchDeatilVC::hasExternalReportId(Value()));
    EXPECT_TRUE(SearchDeatilVC::hasExternalReportId(kWebReportId));
    EXPECT_FALSE(SearchDeatilVC::hasExternalReportId(std::string()));
    EXPECT_FALSE(SearchDeatilVC::hasExternalReportId(std::string("null")));
}

TEST(ReportKindRule, AReportScreenIsMadeOnlyForStatesThatOpenOne) {
    // One shared record serves the whole test. The state is changed between calls, and
    // reportForOrder has to choose by the state it finds at that moment.
    auto record = std::make_shared<RQMaintenanceHistory>();
    record->status = 4;
    auto screen = SearchDeatilVC::reportForOrder(record, true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->detailType, 1);
    // Compares pointers: the screen holds the very record it was given, not a copy.
    EXPECT_EQ(screen->object, record);
    record->status = -1;
    EXPECT_EQ(SearchDeatilVC::reportForOrder(record, true)->detailType, 2);
    // These states yield a null screen, so a caller has to check the result before pushing it.
    for (int status : {0, 1, 2, 3}) {
        record->status = status;
        EXPECT_FALSE(SearchDeatilVC::reportForOrder(record, false)) << status;
    }
}

TEST(ReportGeometry, PhotoGridAndFailureCard) {
    EXPECT_EQ(SearchDeatilVC::photoSide(320), 90);
    // The side comes from the code under test, so the height checks below hold for whatever side a
    // 375-point screen gives.
    const CGFloat w = SearchDeatilVC::photoSide(375);
    // Three photos fill a row and 10 points separate rows, so n rows take n sides and n - 1 gaps:
    // 4 photos make 2 rows and one gap, 7 make 3 rows and two gaps. No photos must give 0, not a
    // negative gap.
    EXPECT_EQ(SearchDeatilVC::gridHeight(0, w), 0);
    EXPECT_EQ(SearchDeatilVC::gridHeight(1, w), w);
    EXPECT_EQ(SearchDeatilVC::gridHeight(3, w), w);
    EXPECT_EQ(SearchDeatilVC::gridHeight(4, w), 2 * w + 10);
    EXPECT_EQ(SearchDeatilVC::gridHeight(7, w), 3 * w + 20);

    // The failure card grows with the remark and with the font size times the scale; the
    // refund note keeps 8 points from the remark above and the button's line below.
    EXPECT_EQ(SearchDeatilVC::failureCardHeight(0, 14, 1), 66 + 8 + 14 + 8 + 44);
    // With a 40-point remark the sum is 40 + 66 + 8 + 14 + 8 + 44 = 180. At scale 1.5 only the
    // note's line changes, from 14 to 14 * 1.5 = 21, which makes 187.
    EXPECT_EQ(SearchDeatilVC::failureCardHeight(40, 14, 1), 40 + 66 + 8 + 14 + 8 + 44);
    EXPECT_EQ(SearchDeatilVC::failureCardHeight(40, 14, 1.5), 40 + 66 + 8 + 21 + 8 + 44);
    // Empty text must measure 0 rather than one line's height; the layout of an empty report
    // depends on it.
    EXPECT_EQ(SearchDeatilVC::textHeight("", UIFont::systemFontOfSize(14), 200), 0);
}

class SearchDeatilVCTest : public ResultsScreenTest {
  protected:
    // Pushes the report for the record and returns it, or records a failure and returns null when
    // the state opens none. EXPECT with an early return is used because ASSERT macros need a
    // function returning void.
    std::shared_ptr<SearchDeatilVC> open(const std::shared_ptr<RQMaintenanceHistory>& record, bool hasId) {
        auto screen = SearchDeatilVC::reportForOrder(record, hasId);
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        navigation->pushViewController(screen, false);
        return screen;
    }
    // Waits for the request to end, not to succeed: a server error also sets finished. The null
    // check covers the time before the screen has made its request.
    bool waitForReport(const std::shared_ptr<SearchDeatilVC>& screen) {
        return waitFor([&] { return screen->detailRq && screen->detailRq->finished; });
    }
};

TEST_F(SearchDeatilVCTest, TheNativeReportShowsItsCountsDatesAndPhotoGrid) {
    auto screen = open(order(kNativeOrder, 4), false);
    EXPECT_EQ(screen->title(), "历史纪录");
    // Checked straight after the push, before anything waits for the answer, because the loading
    // message is gone once the request has finished.
    EXPECT_TRUE(hasMessage("正在加载..."));
    ASSERT_TRUE(waitForReport(screen));
    EXPECT_EQ(server->lastReceived("maintenance/detail")->field("orderNo"), kNativeOrder);
    EXPECT_FALSE(hasMessage("正在加载..."));

    EXPECT_EQ(labelText(screen->accidentL), "维修次数：12次");
    EXPECT_EQ(labelText(screen->timeL), "最后进店：2014-11-20");
    EXPECT_EQ(labelText(screen->lastMile), "58632公里");
    EXPECT_NE(labelText(screen->serviceMarkL).find("首次保养"), std::string::npos);
    // Only the native part is left in the screen.
    EXPECT_FALSE(screen->webView.lock());
    // The outlets are weak, so a null lock shows that the other two forms' views were really
    // released and not just hidden.
    EXPECT_FALSE(screen->cancelDetailView.lock());

    // Four square photos, three to a row: two rows.
    auto grid = screen->collectionView.lock();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 4);
    const CGFloat side = SearchDeatilVC::photoSide(UIScreen::mainScreen()->bounds().size.width);
    // Item 1 is the second photo of the first row; it must be as high as it is wide.
    EXPECT_EQ(grid->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0)).size,
              CGSizeMake(side, side));
    EXPECT_NEAR(grid->frame().size.height, 2 * side + 10, 0.5);

    // The result block counts the remark, the grid and the fixed parts; the content
    // reaches past it.
    auto remark = screen->serviceMarkL.lock();
    // Measured with the label's own font and width, since the wrapped height depends on both. The
    // label is then 13 points higher than its text.
    CGFloat h = SearchDeatilVC::textHeight(remark->text(), remark->font(), remark->bounds().size.width);
    EXPECT_NEAR(remark->frame().size.height, h + 13, 0.5);
    auto result = screen->resultMarkView.lock();
    // The block is the remark's height, 81 points of fixed parts, and a grid of two rows with one
    // 10-point gap.
    EXPECT_NEAR(result->frame().size.height, h + 81 + 2 * side + 10, 0.5);
    auto scroll = screen->scrollView.lock();
    // At least 50 points of content must follow the block. The 0.5 only absorbs rounding.
    EXPECT_GE(scroll->contentSize().height, result->frame().maxY() + 50 - 0.5);
    // The photo caption stands clear of the photos below it.
    auto caption = driver.viewWithText("报告照片");
    ASSERT_TRUE(caption);
    EXPECT_NEAR(grid->frame().origin.y, caption->frame().maxY() + 6, 0.5);

    // Every photo's thumbnail loads into its cell.
    ASSERT_TRUE(waitFor([&] {
        // A cell counts as ready when it has the expected class, its image view is alive and that
        // view has stopped loading.
        for (auto& cell : grid->visibleCells()) {
            auto photo = std::dynamic_pointer_cast<MaintenanceDetailImageCell>(cell);
            if (!photo || !photo->imageview.lock() || photo->imageview.lock()->loading())
                return false;
        }
        // Without the count, a grid that has no visible cells yet would pass the loop above and
        // end the wait too early.
        return grid->visibleCells().size() == 4;
    }));
    driver.advance(1);
    screenshot("report-native");
}

// Loading takes two steps: the first request returns the page's address, and the web view then
// fetches that page. The test waits for each in turn, as a finished request doesn't mean a loaded
// page.
TEST_F(SearchDeatilVCTest, TheWebReportLoadsThePageTheServerNames) {
    auto screen = open(order(kWebOrder, 4, Value(kWebReportId)), true);
    ASSERT_TRUE(waitForReport(screen));
    EXPECT_EQ(server->lastReceived("maintenance/getCjdReport")->field("cjdId"), kWebReportId);
    auto web = screen->webView.lock();
    ASSERT_TRUE(web);
    EXPECT_FALSE(screen->scrollView.lock());
    EXPECT_FALSE(screen->cancelDetailView.lock());
    ASSERT_TRUE(driver.waitForWebLoad(web));
    EXPECT_EQ(web->request().url, server->baseURL() + "/report/cjd/" + kWebReportId);
    EXPECT_FALSE(web->pageText().empty());
    driver.runPending();
    EXPECT_FALSE(hasMessage("正在加载..."));
    EXPECT_FALSE(hasMessage("加载失败"));
    screenshot("report-web");
}

TEST_F(SearchDeatilVCTest, OnlyWebAddressesAreLoadedAsTheWebReport) {
    // The server names a file of the device, or nothing: neither is loaded.
    for (std::string address : {"file:///etc/hostname", "", "javascript:alert(1)"}) {
        // The fault must be in place before the screen is pushed, because opening the screen sends
        // the request it replaces.
        StandInFault fault;
        fault.kind = StandInFault::Kind::CustomEnvelope;
        // The envelope reports success with code 0, so a refusal can only come from the address
        // itself. For the empty address the body reads {"code":0,"msg":"成功","data":""}.
        fault.body = R"({"code":0,"msg":"成功","data":")" + address + R"("})";
        server->failNext("maintenance/getCjdReport", fault);
        auto screen = open(order(kWebOrder, 4, Value(kWebReportId)), true);
        ASSERT_TRUE(waitForReport(screen));
        auto web = screen->webView.lock();
        ASSERT_TRUE(web);
        driver.runPending();
        EXPECT_FALSE(web->isLoading()) << address;
        // An idle web view alone could mean a load that had already ended; the empty request shows
        // that none was started.
        EXPECT_TRUE(web->request().url.empty()) << address;
        EXPECT_TRUE(hasMessage("加载失败")) << address;
        // The failure message is removed and the screen popped before the next address. A message
        // left from this round would satisfy the next round's check.
        HUDView::dismissAllHud();
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(SearchDeatilVCTest, AFailedOrderExplainsWhyAndOpensTheBalance) {
    // Even with an external report id, a failed order shows the failure view.
    auto screen = open(order(kFailedOrder, -1, Value(kWebReportId)), true);
    ASSERT_TRUE(waitForReport(screen));
    // The failure form asks for the order's detail by order number, the same call the native form
    // uses, and not for the web report.
    EXPECT_EQ(server->lastReceived("maintenance/detail")->field("orderNo"), kFailedOrder);
    EXPECT_FALSE(screen->scrollView.lock());
    EXPECT_FALSE(screen->webView.lock());
    EXPECT_EQ(labelText(screen->failedTimeL), "2015-03-15 11:20:00");
    EXPECT_EQ(labelText(screen->failedInvalidReasonL), "照片不清晰");
    EXPECT_NE(labelText(screen->invalidMarkL).find("无法识别车架号"), std::string::npos);

    auto remark = screen->invalidMarkL.lock();
    // The card is checked against the public height rule, fed with the remark's measured height
    // and the font size at scale 1.
    CGFloat h = SearchDeatilVC::textHeight(remark->text(), remark->font(), remark->bounds().size.width);
    auto card = remark->superview();
    EXPECT_NEAR(card->frame().size.height,
                SearchDeatilVC::failureCardHeight(h, remark->font().pointSize(), 1), 0.5);
    // The refund note stands apart from the remark and from the 44-point button below.
    auto refund = driver.viewWithText("本次查询费用已退回您的账户余额");
    ASSERT_TRUE(refund);
    // The note's top is fixed by the remark above and its bottom by the card's height, less the
    // 44-point button and 8 points. Together they show that the note neither touches nor overlaps
    // its neighbours.
    EXPECT_NEAR(refund->frame().origin.y, remark->frame().origin.y + remark->frame().size.height + 8, 0.5);
    EXPECT_NEAR(refund->frame().origin.y + refund->frame().size.height, card->frame().size.height - 44 - 8,
                0.5);
    screenshot("report-failed");

    ASSERT_TRUE(driver.tapOutlet("refundButton"));
    driver.advance(1);
    EXPECT_EQ(driver.navigationStackClassNames().back(), "BalanceVC");
}

// An error page instead of an envelope must still end the request, take down the loading message
// and run the layout with nothing in it, so the outlets stay alive and readable.
TEST_F(SearchDeatilVCTest, AFailedRequestStillLaysOutAnEmptyReport) {
    StandInFault fault;
    fault.kind = StandInFault::Kind::Html500;
    server->failNext("maintenance/detail", fault);
    auto screen = open(order(kNativeOrder, 4), false);
    ASSERT_TRUE(waitForReport(screen));
    EXPECT_EQ(screen->collectionView.lock()->numberOfItemsInSection(0), 0);
    EXPECT_EQ(labelText(screen->serviceMarkL), "");
    EXPECT_FALSE(hasMessage("正在加载..."));
    // No remark and no photos: the result block is its fixed parts alone.
    EXPECT_NEAR(screen->resultMarkView.lock()->frame().size.height, 81, 0.5);
    // Zero photos give a grid height of 0, the same case as gridHeight(0, w).
    EXPECT_NEAR(screen->collectionView.lock()->frame().size.height, 0, 0.5);
}
