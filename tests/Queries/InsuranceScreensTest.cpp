// The insurance road: the form's checks, the insurer list, the query over real HTTP,
// the two-tab report with its collapsible groups and its note, and the report fetched
// by the id of a stored query.
#include "Api/RQInsuranceHistory.h"
#include "Api/RQSelectInsurance.h"
#include "Api/RQinsuranceSearch.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/InsuranceDetailVC.h"
#include "Queries/InsuranceHistoryCell.h"
#include "Queries/InsuranceSelectedVC.h"
#include "Queries/InsuranceVC.h"
#include "Queries/MaintenanceListVC.h"
#include "Queries/insuranceDetailSectionHeaderView.h"
#include "tests/Queries/QueryScreenTest.h"

#include <numbers>

namespace {

// The demo data's policy with claims: PICC, its policy number and the holder's ID.
constexpr const char* PolicyNo = "PDAA201411010000123456";
// Eighteen characters long, so it passes the form's length check, which the table below shows
// accepting 9, 17 and 18 characters.
constexpr const char* Identification = "110101198001011234";
constexpr const char* InsurerName = "中国人民财产保险股份有限公司";

// Returns one entry for each section, in order. A section without a header view of the expected
// class gives "?" instead of being skipped, so a comparison with expected titles still lines up
// and shows which section failed.
std::vector<std::string> sectionTitles(UITableView& table) {
    std::vector<std::string> titles;
    for (int section = 0; section < table.numberOfSections(); ++section) {
        auto header =
            std::dynamic_pointer_cast<insuranceDetailSectionHeaderView>(table.headerViewForSection(section));
        titles.push_back(header ? header->sectionTitleL.lock()->text() : "?");
    }
    return titles;
}

// Scrolls to the row first because a table view hands out cells just for rows on screen, and the
// layout pass is what creates them. The table stays scrolled afterwards, which is why callers set
// the offset back to zero before a screenshot. Section comes before row here, but indexPathForRow
// takes the row first.
std::string rowText(UITableView& table, int section, int row) {
    table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, section), UITableViewScrollPositionTop,
                                 false);
    table.layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
    return cell ? cell->textLabel()->text() : "";
}

// Builds one key and value row for reports made by hand. A single row is displayed as key,
// full-width colon, value, as in "被保险人：张**" further down.
std::shared_ptr<BaseInfo> info(const std::string& key, const std::string& value) {
    auto row = std::make_shared<BaseInfo>();
    row->showKey = Value(key);
    row->showValue = Value(value);
    return row;
}

} // namespace

// Adds the one gesture these tests repeat, opening or closing a group. The driver, the server and
// the waiting helpers used below are inherited.
class InsuranceScreensTest : public QueryScreenTest {
  protected:
    // Taps the header of the section titled `title` on the report's table.
    bool tapHeader(const std::string& title) {
        // Searches the header views the driver finds, not the table's section list, so a title
        // with no header view returns false and fails the caller's EXPECT_TRUE. The loop runs on
        // after a match, so with two equal titles the later view would be tapped.
        std::shared_ptr<insuranceDetailSectionHeaderView> header;
        for (auto& candidate : driver.viewsOfClass<insuranceDetailSectionHeaderView>())
            if (candidate->sectionTitleL.lock()->text() == title)
                header = candidate;
        if (!header)
            return false;
        bool tapped = driver.tap(header);
        // Half a second passes before returning, so callers read row counts and the arrow after
        // the tap has taken effect.
        driver.advance(0.5);
        return tapped;
    }
};

// Needs no fixture: validationMessage is called on the class with plain values, so no screen,
// driver or server is involved.
TEST(InsuranceFormChecks, TheFirstFailingCheckGivesItsMessage) {
    struct Case {
        bool insurer;
        std::string policy, identification;
        std::optional<std::string> message;
    };
    // The message for a wrong length. In the rows below 10, 16 and 19 characters produce it, while
    // 9, 17 and 18 pass.
    const std::string idMessage = "请输入18位身份证号或9位组织机构代码证号！";
    // A nullopt message means the entries pass. The order of the checks is insurer, policy number,
    // identification: the first row fails all three and must report just the insurer. Nothing is
    // trimmed, so "12345678 " is 9 characters and passes, while the same digits with a space on
    // both sides are 10 and fail. The last two rows prove that characters are counted: nine
    // Chinese characters take 27 bytes in UTF-8 and still pass.
    std::vector<Case> cases = {
        {false, "", "", "请选择保险公司！"},
        {false, PolicyNo, Identification, "请选择保险公司！"},
        {true, "", Identification, "请输入保单号"},
        {true, PolicyNo, "", "请输入证件号"},
        {true, PolicyNo, "1234567890123456", idMessage},     // 16
        {true, PolicyNo, "12345678901234567", std::nullopt}, // 17
        {true, PolicyNo, "123456789012345678", std::nullopt},
        {true, PolicyNo, "1234567890123456789", idMessage}, // 19
        {true, PolicyNo, "MA1K00000", std::nullopt},        // organisation code
        {true, PolicyNo, "12345678 ", std::nullopt},        // a typed space counts
        {true, PolicyNo, " 12345678 ", idMessage},
        {true, PolicyNo, "组织机构代码一二三四", idMessage},  // ten characters
        {true, PolicyNo, "组织机构代码一二三", std::nullopt}, // nine characters, not bytes
    };
    // The policy and identification are printed on failure because the loop would otherwise not
    // tell which row broke.
    for (auto& c : cases)
        EXPECT_EQ(InsuranceVC::validationMessage(c.insurer, c.policy, c.identification), c.message)
            << c.policy << " / " << c.identification;
}

TEST_F(InsuranceScreensTest, TheInsuranceRoadRunsFromTheFormToBothTabsOfTheReport) {
    auto form = pushNew<InsuranceVC>();
    EXPECT_EQ(form->title(), "查保险");
    // The same label serves as prompt and as chosen name. It starts with attributed text, partly
    // red, and the checks after the selection use this pointer again.
    auto prompt = form->insuranceNameL.lock();
    ASSERT_TRUE(prompt->attributedText());
    EXPECT_EQ(prompt->attributedText()->attributesAtIndex(6).foregroundColor, UIColor::redColor());

    // Nothing chosen: the first check speaks, nothing is sent.
    EXPECT_TRUE(driver.tapOutlet("queryButton"));
    EXPECT_TRUE(shows("请选择保险公司！"));
    EXPECT_FALSE(server->lastReceived("insurance/search"));
    settle();

    // The insurer list loads half a second after it opens.
    EXPECT_TRUE(driver.tapOutlet("insurerRow"));
    auto list = waitForTop<InsuranceSelectedVC>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "请选择保险公司");
    // The wait ends as soon as the five insurers are in dataSource. The further tenth of a second
    // gives the loading overlay time to go before the test asserts that no overlay is left.
    EXPECT_TRUE(waitFor([&] { return list->dataSource.size() == 5; }));
    driver.advance(0.1);
    EXPECT_TRUE(driver.overlays().empty());
    screenshot("insurance-insurer-list");
    ASSERT_TRUE(driver.selectRow(list->tableView.lock(), NSIndexPath::indexPathForRow(0, 0)));
    settle();
    // Comparing with the original pointer proves that the selection went back to the existing form
    // and did not open a second one.
    EXPECT_EQ(topAs<InsuranceVC>(), form);
    EXPECT_EQ(prompt->text(), InsurerName);
    // The name must replace the attributed prompt with plain text; otherwise the prompt's red
    // would remain on the chosen insurer.
    EXPECT_FALSE(prompt->attributedText());

    driver.typeText(form->policyNoF.lock(), PolicyNo);
    driver.typeText(form->identificationF.lock(), Identification);
    driver.pressReturn();
    screenshot("insurance-form");

    EXPECT_TRUE(driver.tapOutlet("queryButton"));
    EXPECT_TRUE(shows("正在查询..."));
    auto report = waitForTop<InsuranceDetailVC>();
    ASSERT_TRUE(report);
    // Read after the report has opened, so the request has certainly reached the server. The
    // company travels as the id of the chosen insurer, "1", not as the name shown on the form.
    auto sent = server->lastReceived("insurance/search");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("companyId"), "1");
    EXPECT_EQ(sent->field("mark"), ""); // an empty remark is sent empty
    // The form was cleared behind the report.
    EXPECT_EQ(prompt->text(), InsuranceVC::InsurerPrompt);
    EXPECT_EQ(form->policyNoF.lock()->text(), "");
    EXPECT_FALSE(form->insuranceCompany);

    // Tab 0: four closed groups.
    auto table = report->tableView.lock();
    // The sections keep this order whatever the data: 0 is baseInfo, 1 insuranceMoney, 2
    // insuranceItems and 3 insuranceModifys. The other tests here address the groups by these
    // numbers.
    EXPECT_EQ(sectionTitles(*table),
              (std::vector<std::string>{"保单基本信息", "缴费信息", "子险信息", "批单信息"}));
    // A closed group reports zero rows to the table; its rows are absent, not merely hidden.
    // Opening a group therefore changes the row count, which is what the checks below rely on.
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(table->numberOfRowsInSection(section), 0);

    EXPECT_TRUE(tapHeader("保单基本信息"));
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    EXPECT_EQ(rowText(*table, 0, 0), "被保险人：张**");
    auto header = std::dynamic_pointer_cast<insuranceDetailSectionHeaderView>(table->headerViewForSection(0));
    EXPECT_EQ(header->arrowDirection, 1);
    // In a rotation transform, b is the sine of the angle, so a 90 degree turn gives 1. The
    // tolerance absorbs floating-point error in the sine.
    EXPECT_NEAR(header->arrow.lock()->transform().b, 1, 1e-9); // a quarter turn

    EXPECT_TRUE(tapHeader("子险信息"));
    // Each sub-insurance takes a single row that joins all its pairs. The text begins with a
    // number one higher than the row index, so row 1 starts with "信息2", and every line ends with a
    // newline, the last one too.
    ASSERT_EQ(table->numberOfRowsInSection(2), 3);
    EXPECT_EQ(rowText(*table, 2, 1),
              "信息2\n险种：第三者责任保险\n保险金额：500,000.00元\n保费：1,711.60元\n");
    EXPECT_TRUE(tapHeader("批单信息"));
    // A group without data still opens to one placeholder row, so a tap on its header has a
    // visible effect.
    ASSERT_EQ(table->numberOfRowsInSection(3), 1);
    EXPECT_EQ(rowText(*table, 3, 0), "暂无数据");
    table->setContentOffset(CGPointZero);
    screenshot("insurance-report-policy");

    // Tab 1: one group per claim; tab 0's open groups wait for the way back.
    EXPECT_TRUE(driver.tapText("理赔信息"));
    // Switching tabs changes the sections. Laying out now brings the headers up to date before
    // their titles are read.
    table->layoutIfNeeded();
    EXPECT_EQ(sectionTitles(*table), (std::vector<std::string>{"理赔信息1", "理赔信息2"}));
    // Section 0 was opened on the other tab and is closed here, so the open state belongs to a tab
    // and a section together, not to the section number alone.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(tapHeader("理赔信息2"));
    ASSERT_EQ(table->numberOfRowsInSection(1), 5);
    EXPECT_EQ(rowText(*table, 1, 2), "出险经过：停车时刮蹭，左后门受损");
    table->setContentOffset(CGPointZero);
    screenshot("insurance-report-claims");

    EXPECT_TRUE(driver.tapText("保单信息"));
    table->layoutIfNeeded();
    // Section 0 is still open from before, and section 1 is closed although section 1 of the
    // claims tab was opened meanwhile. Neither tab's state has leaked into the other.
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    // The same header twice: open, then closed, the arrow back to the right.
    table->setContentOffset(CGPointZero);
    EXPECT_TRUE(tapHeader("保单基本信息"));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    // The header is fetched again because the table may have supplied a different view since it
    // was last read; the old pointer could show an outdated arrow.
    header = std::dynamic_pointer_cast<insuranceDetailSectionHeaderView>(table->headerViewForSection(0));
    EXPECT_EQ(header->arrowDirection, 0);
    EXPECT_TRUE(header->arrow.lock()->transform().isIdentity());

    // Back on the form, everything is asked again from the first check.
    driver.tapBackButton();
    settle();
    EXPECT_TRUE(driver.tapOutlet("queryButton"));
    EXPECT_TRUE(shows("请选择保险公司！"));
}

TEST_F(InsuranceScreensTest, AFailedQueryKeepsTheEntriesAndTheServersMessage) {
    auto form = pushNew<InsuranceVC>();
    // The insurer is set directly, without going through the list. The policy and ID are those
    // that succeed with company "1" in the test above, so sending them with "2" makes the server
    // answer that nothing was found.
    auto insurer = std::make_shared<RQSelectInsurance>();
    insurer->Id = Value("2");
    form->insuranceCompany = insurer;
    driver.typeText(form->policyNoF.lock(), PolicyNo);
    driver.typeText(form->identificationF.lock(), Identification);
    driver.typeText(form->markF.lock(), "朋友的车");
    EXPECT_TRUE(driver.tapOutlet("queryButton"));
    EXPECT_TRUE(waitFor([&] { return shows("未查询到保单信息，请核对保险公司、保单号和证件号"); }));
    // Runs what is still waiting, so that a loading overlay due to go has gone before its absence
    // is checked.
    driver.runPending();
    EXPECT_FALSE(shows("正在查询..."));
    EXPECT_EQ(topAs<InsuranceVC>(), form);
    EXPECT_EQ(form->policyNoF.lock()->text(), PolicyNo);
    // The same object must still be there. A successful query resets insuranceCompany, so the form
    // may clear itself only once the answer is a success.
    EXPECT_EQ(form->insuranceCompany, insurer);
    EXPECT_EQ(server->lastReceived("insurance/search")->field("mark"), "朋友的车");
}

TEST_F(InsuranceScreensTest, AReportOpenedByItsQueryIdIsFetchedAndAFailedFetchSaysWhy) {
    // The id of a stored query, as the history list has it.
    auto history = std::make_shared<RQInsuranceHistory>();
    // The block sets done whether the call succeeded or failed, so the wait cannot tell the two
    // apart. The check for a non-empty list is what stops the test when the history did not load.
    bool done = false;
    history->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                    const std::shared_ptr<void>&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_FALSE(history->insuranceList.empty());
    Value id = history->insuranceList.front()->Id;
    settle();

    // The id is set in the configuring block so that the screen has it when it starts loading.
    // Until the answer arrives, object is null and the table has no sections at all, not four
    // empty ones.
    auto report = pushNew<InsuranceDetailVC>([&](InsuranceDetailVC& screen) { screen.queryId = id; });
    auto table = report->tableView.lock();
    EXPECT_FALSE(report->object);
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(waitFor([&] { return report->object != nullptr; }));
    driver.runPending();
    EXPECT_EQ(server->lastReceived("insurance/detail")->field("queryId"), id.str());
    EXPECT_EQ(table->numberOfSections(), 4);
    EXPECT_TRUE(driver.overlays().empty()); // the loading overlay and "查询成功" went together
    EXPECT_TRUE(tapHeader("保单基本信息"));
    EXPECT_GT(table->numberOfRowsInSection(0), 0);
    settle();

    // A stored query that is gone: the loading overlay goes, the reason stays.
    auto missing =
        pushNew<InsuranceDetailVC>([&](InsuranceDetailVC& screen) { screen.queryId = Value("999999"); });
    EXPECT_TRUE(waitFor([&] { return shows("查询记录不存在"); }));
    driver.runPending();
    EXPECT_TRUE(shows("查询记录不存在"));
    EXPECT_FALSE(missing->object);
    // The error message is itself an overlay, so the list need not be empty here. Looking for a
    // spinner singles out the loading overlay.
    for (auto& overlay : HUDView::liveOverlays())
        EXPECT_FALSE(overlay->spinner()) << "the loading overlay is still up";
}

TEST_F(InsuranceScreensTest, LongRowsAreMeasuredAtTheirLabelsWidthSoNoLineIsCut) {
    std::string longValue;
    // Twelve copies of an 18-character phrase make 216 characters, enough to wrap over several
    // lines at both widths tested.
    for (int i = 0; i < 12; ++i)
        longValue += "车辆在停车场内倒车时与立柱发生碰撞，";
    for (CGSize size : {CGSize{320, 568}, CGSize{375, 667}}) {
        SCOPED_TRACE(size.width);
        // Screen and window are resized together so that code reading either gets the same width.
        // This comes before the push, so the report is laid out at the new size from the start.
        UIScreen::mainScreen()->setSize(size);
        driver.keyWindow()->setFrame(CGRectMake(0, 0, size.width, size.height));
        auto result = std::make_shared<RQinsuranceSearch>();
        result->baseInfo = {info("出险经过", longValue), info("车牌号码", "京A12345")};
        result->insuranceMoney = {BaseInfo::placeholder()};
        result->insuranceItems = {BaseInfoList{info("险种", longValue), info("保费", "3,120.50元")}};
        result->insuranceModifys = {BaseInfo::placeholder()};
        auto report = pushNew<InsuranceDetailVC>([&](InsuranceDetailVC& screen) { screen.object = result; });
        auto table = report->tableView.lock();
        EXPECT_TRUE(tapHeader("保单基本信息"));
        EXPECT_TRUE(tapHeader("子险信息"));
        // One row from each kind of text: a plain pair in section 0 and a joined sub-insurance row
        // in section 2. Both contain the long value, so both must be given a height that fits it.
        for (NSIndexPath path : {NSIndexPath::indexPathForRow(0, 0), NSIndexPath::indexPathForRow(0, 2)}) {
            table->scrollToRowAtIndexPath(path, UITableViewScrollPositionTop, false);
            table->layoutIfNeeded();
            auto cell = table->cellForRowAtIndexPath(path);
            ASSERT_TRUE(cell);
            cell->layoutIfNeeded();
            auto label = cell->textLabel();
            // Measures the text at the width the label really received, with 1e9 standing for
            // unlimited height. If the row height had been worked out for a wider label, the text
            // would wrap into more lines here and need more than the label has.
            CGFloat needed = TextMeasurer::shared()
                                 .measure(label->text(), label->font(), {label->frame().size.width, 1e9})
                                 .height;
            // The 0.01 allows for rounding between the two heights.
            EXPECT_GE(label->frame().size.height + 0.01, needed) << "the last line is cut";
            // Guards the check above: a text that fitted on a line or two would pass even with a
            // wrong width.
            EXPECT_GT(needed, 3 * TextMeasurer::shared().lineHeight(label->font()));
        }
        // Each size starts again from the root, so the next report is not pushed over one laid out
        // at the previous width.
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(InsuranceScreensTest, TheNoteStandsAtTheBottomOfAShortReportAndUnderALongOne) {
    auto result = std::make_shared<RQinsuranceSearch>();
    // Twenty short rows in the first group. While it is closed the report is short, and opening it
    // makes the content taller than the 568 high window, so one report covers both positions of
    // the note.
    for (int i = 0; i < 20; ++i)
        result->baseInfo.push_back(info("项目" + std::to_string(i), "内容"));
    result->insuranceMoney = {BaseInfo::placeholder()};
    result->insuranceItems = {BaseInfo::placeholder()};
    result->insuranceModifys = {BaseInfo::placeholder()};
    result->accidents = {BaseInfo::placeholder()};
    auto report = pushNew<InsuranceDetailVC>([&](InsuranceDetailVC& screen) { screen.object = result; });
    auto table = report->tableView.lock();
    table->layoutIfNeeded();
    auto note = table->viewWithTag(InsuranceDetailVC::BottomInfoTag);
    ASSERT_TRUE(note);
    // The sum is 454. With all groups closed the note stays at this fixed place instead of
    // following the last header.
    EXPECT_EQ(note->frame().origin.y, 568 - 44 - 20 - 50);
    EXPECT_TRUE(shows(InsuranceDetailVC::BottomInfoText));

    EXPECT_TRUE(tapHeader("保单基本信息"));
    table->layoutIfNeeded();
    EXPECT_GT(table->contentSize().height, 568);
    // The note begins exactly where the content ends, so it covers no row. Its position has to be
    // worked out again whenever a group opens or closes.
    EXPECT_EQ(note->frame().origin.y, table->contentSize().height);

    // The claims tab with only the placeholder: one group that opens to "暂无数据".
    EXPECT_TRUE(driver.tapText("理赔信息"));
    table->layoutIfNeeded();
    EXPECT_EQ(sectionTitles(*table), std::vector<std::string>{"理赔信息1"});
    EXPECT_TRUE(tapHeader("理赔信息1"));
    EXPECT_EQ(rowText(*table, 0, 0), "暂无数据");
    // Back at 454 on the short claims tab. A tab change must move the note too, or it would stay
    // far below at the end of the long policy list.
    EXPECT_EQ(note->frame().origin.y, 568 - 44 - 20 - 50);
}

TEST_F(InsuranceScreensTest, AnInsuranceRowOfTheHistoryOpensItsReportFetchedByItsId) {
    // Type 1 selects the insurance history; the type must be set before the screen loads. Each
    // query is a section with a single row, so two sections mean two stored queries.
    auto history = pushNew<MaintenanceListVC>([](MaintenanceListVC& list) { list.historyType = 1; });
    auto table = history->tableView.lock();
    ASSERT_TRUE(waitFor([&] { return table->numberOfSections() == 2; }));
    settle();
    // Holding the cell keeps its record readable after the report has covered the list; the ids
    // are compared through it below.
    auto first = std::dynamic_pointer_cast<InsuranceHistoryCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accidentNumL.lock()->text(), "出险0次");
    screenshot("insurance-history");

    // The newest query first: the demo's second policy, whose report has no claims.
    ASSERT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(0, 0)));
    auto report = waitForTop<InsuranceDetailVC>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->queryId, first->object->Id);
    EXPECT_TRUE(waitFor([&] { return report->object != nullptr; }));
    driver.runPending();
    EXPECT_EQ(server->lastReceived("insurance/detail")->field("queryId"), first->object->Id.str());
    EXPECT_EQ(report->object->carNo.str(), "沪B67890");
    // A policy without claims still has its four groups, since claims belong to the other tab.
    EXPECT_EQ(sectionTitles(*report->tableView.lock()).size(), 4u);
}

TEST_F(InsuranceScreensTest, TheInsurerListLoadsHalfASecondAfterItOpensAndStaysEmptyOnFailure) {
    // Queued before the list opens so that its first request receives this answer: a readable
    // envelope whose code is 1, with the message to be shown.
    server->failNext("company/listAll",
                     fault(StandInFault::Kind::CustomEnvelope, R"({"code":1,"msg":"系统繁忙"})"));
    auto list = push(OVBaseViewController::make<InsuranceSelectedVC>());
    // The two steps fall on either side of the half second: at 0.45 there is neither overlay nor
    // request, and at 0.55 the loading has begun.
    driver.advance(0.45);
    EXPECT_FALSE(hasLoadingOverlay());
    EXPECT_TRUE(server->received("company/listAll").empty());
    driver.advance(0.1);
    EXPECT_TRUE(hasLoadingOverlay());
    EXPECT_TRUE(waitFor([&] { return shows("系统繁忙"); }));
    driver.runPending();
    EXPECT_FALSE(hasLoadingOverlay());
    // Unlike the report's groups, a failed insurer list gets no placeholder row: there is nothing
    // to select by mistake.
    EXPECT_TRUE(list->dataSource.empty());
    EXPECT_EQ(list->tableView.lock()->numberOfRowsInSection(0), 0);
}
