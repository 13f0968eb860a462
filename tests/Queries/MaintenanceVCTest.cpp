// The maintenance form and its notice, driven through the UI against the stand-in server.
#include "Queries/MaintenanceVC.h"
#include "Account/RechargeVC.h"
#include "Api/RQCarBrand.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/Date.h"
#include "Platform/Core/TimeZone.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIPhotoAlbum.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITextField.h"
#include "Queries/CarBrandVC.h"
#include "Queries/MaintenanceAlertView.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/UIView+Orvel.h"
#include "tests/Queries/QueriesScreenTest.h"
#include "tests/Support/TestImages.h"

namespace {

// 2015-03-18 00:00 in China's time zone, as seconds since 1970.
constexpr double MidnightInBeijing = 1426608000;

// Fixture for the tests that need the form on screen. It pins the time zone and the clock, on
// which the form's wording depends, and leaves the login to each test because they need accounts
// with different balances. A test logs in, calls openForm, fills the form through the brand
// screens or brand(), adds a photo with pickPhoto and reads the alerts through topAlertView.
class MaintenanceVCTest : public QueriesScreenTest {
  protected:
    void SetUp() override {
        QueriesScreenTest::SetUp();
        // Working hours are judged by local time, so the zone is fixed: MidnightInBeijing plus ten
        // hours reads as 10:00 only where the clock is eight hours ahead of UTC.
        TimeZone::setDefault(*TimeZone::named("Asia/Shanghai"));
        setClock(10, 0);
    }
    void setClock(int hour, int minute) {
        // For 16:59 this adds 16 * 3600 + 59 * 60 = 61140 seconds to midnight.
        double now = MidnightInBeijing + hour * 3600 + minute * 60;
        // The provider keeps its own copy of the time, since the local is gone when it is called.
        // The date therefore stands still until the next setClock, however long a test waits.
        Date::setNowProvider([now] { return now; });
    }
    std::shared_ptr<MaintenanceVC> openForm() { return push(OVBaseViewController::make<MaintenanceVC>()); }
    // The defaults describe a brand with all three record kinds and no licence demand. brandNotice
    // is empty for that, so selecting such a brand raises no alert that could be mistaken for the
    // one a test is waiting for.
    std::shared_ptr<RQCarBrand> brand(const char* id, float price, int warranty = 1, int service = 1,
                                      int accident = 1, int licence = 0) {
        auto row = std::make_shared<RQCarBrand>();
        row->Id = Value(id);
        row->name = Value("一汽丰田");
        row->serviceMoney = price;
        row->isSupportBaoxiu = warranty;
        row->isSupportBaoyang = service;
        row->isSupportShigu = accident;
        row->isNeedDriveLicense = licence;
        return row;
    }
    // Chooses the album's first photo through the action sheet and the picker.
    void pickPhoto() {
        // Saving a photo first guarantees that index 0 exists in the album. A failed ASSERT in
        // this helper ends the helper, not the test that called it.
        ASSERT_FALSE(UIPhotoAlbum::save(*TestImages::noise(120, 80)));
        ASSERT_TRUE(driver.tapOutlet("photoButton"));
        ASSERT_TRUE(driver.pressAlertButton("相册"));
        driver.advance(1);
        ASSERT_TRUE(driver.shownImagePicker());
        ASSERT_TRUE(driver.pickPhoto(0));
        driver.advance(1);
    }
    // Null both when no alert is shown and when the top one is of another class, so it can be
    // polled inside waitFor.
    std::shared_ptr<UIAlertView> topAlertView() {
        return std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
    }
};

} // namespace

// brandNotice is static and works from the flags alone, so no fixture is needed. Without the
// licence flag, one or two supported kinds give a text naming what is and is not covered, while
// none or all three give an empty text. With the flag, the licence demand is appended to the
// supported part, or stands alone for none or all three.
TEST(MaintenanceBrandNotice, EachFlagCaseHasItsText) {
    struct Case {
        int warranty, service, accident, licence;
        std::string notice;
    };
    const std::string licence =
        "查询该品牌需要完整的车牌号、VIN及发动机号，必须上传车辆行驶证或其他包含上面信息的照片";
    for (const Case& c : {
             Case{1, 0, 0, 0, "该品牌仅支持保修记录全国联网查询,不支持保养、事故记录查询,是否继续?"},
             Case{0, 1, 0, 0, "该品牌保养仅支持保养记录全国联网查询,不支持保修、事故记录查询,是否继续?"},
             Case{0, 0, 1, 0, "该品牌仅支持事故记录全国联网查询,不支持保修、保养记录查询,是否继续?"},
             Case{1, 1, 0, 0, "该品牌仅支持保修、保养记录全国联网查询,不支持事故记录查询,是否继续?"},
             Case{1, 0, 1, 0, "该品牌仅支持保修、事故记录全国联网查询,不支持保养记录查询,是否继续?"},
             Case{0, 1, 1, 0, "该品牌仅支持保养、事故记录全国联网查询,不支持保修记录查询,是否继续?"},
             Case{0, 0, 0, 0, ""},
             Case{1, 1, 1, 0, ""},
             Case{1, 0, 0, 1, "该品牌仅支持保修记录全国联网查询." + licence},
             Case{1, 1, 1, 1, licence},
             Case{0, 0, 0, 1, licence},
         })
        EXPECT_EQ(MaintenanceVC::brandNotice(c.warranty, c.service, c.accident, c.licence), c.notice)
            << c.warranty << c.service << c.accident << c.licence;
}

// The four times sit on both sides of each boundary: working hours start at 9:00 inclusive and end
// at 17:00 exclusive, so 16:59 still counts and 17:00 does not.
TEST_F(MaintenanceVCTest, WorkingHoursTextsFollowTheClock) {
    logInDemoUser();
    struct Case {
        int hour, minute;
        bool working;
    };
    for (const Case& c : {Case{8, 59, false}, Case{9, 0, true}, Case{16, 59, true}, Case{17, 0, false}}) {
        // The clock has to be set before the form and the notice are created, because their texts
        // are checked as they stand after loading.
        setClock(c.hour, c.minute);
        auto form = openForm();
        EXPECT_EQ(form->notiResultInfoL.lock()->text(), MaintenanceVC::workingHoursText(c.working)) << c.hour;
        auto notice = Orvel::loadFromNib<MaintenanceAlertView>("MaintenanceAlertView");
        notice->setFrame(CGRectMake(0, 0, 320, 568));
        notice->layoutIfNeeded();
        EXPECT_EQ(notice->infoL.lock()->text(),
                  c.working ? "工作时间，30分钟内返回结果" : "非工作时间，当天或次日早上9:00返回结果");
        EXPECT_EQ(notice->alertHeightConstraint.lock()->constant(), c.working ? 160 : 180) << c.hour;
        // Takes this round's form off the stack, so the next round starts from the root screen
        // again.
        navigation->popToRootViewControllerAnimated(false);
    }
    // The loop compares the form with workingHoursText itself, which would hide a change in the
    // wording; the literal texts are pinned here.
    EXPECT_EQ(MaintenanceVC::workingHoursText(true), "提示: 现在是工作时间,查询结果将在30分钟内提供!");
    EXPECT_EQ(MaintenanceVC::workingHoursText(false),
              "提示：现在是非工作时间，查询结果当天或次日早上9:00提供");
}

// The whole successful path in one session: the two missing-input hints, the choice of make and
// brand, photo and note, creating the order, paying it, and finding it in the history list. Each
// stage relies on the state left by the one before, so the order of the steps matters.
TEST_F(MaintenanceVCTest, AnOrderIsPlacedPaidAndFollowedInTheHistoryList) {
    logInDemoUser();
    auto form = openForm();
    screenshot("maintenance-form");
    ASSERT_TRUE(driver.tapOutlet("commitButton"));
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"请选择车型品牌"}));
    // overlayTexts is compared as a complete list, so a hint left on screen would spoil the next
    // comparison.
    HUDView::dismissAllHud();

    // The make through the letter index, then the brand.
    ASSERT_TRUE(driver.tapOutlet("brandButton"));
    driver.advance(1);
    auto makes = std::dynamic_pointer_cast<CarBrandVC>(top());
    ASSERT_TRUE(makes);
    ASSERT_TRUE(waitFor([&] { return !makes->dataSource.empty() && !hasLoadingOverlay(); }));
    auto indexTable = makes->tableView.lock();
    auto strip = indexTable->indexView.lock();
    // tapAt takes a point on the screen, so the strip's bounds are converted with a null view,
    // meaning window coordinates.
    CGRect frame = strip->convertRectToView(strip->bounds(), nullptr);
    // Letter n covers n to n + 1 letter heights, so 2.5 is the middle of the third letter. That
    // letter is D, and its section has index 2, the one the next selection uses.
    ASSERT_TRUE(driver.tapAt(
        CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + strip->letterHeight * 2.5)));
    EXPECT_EQ(indexTable->floatingLabel.lock()->text(), "D");
    ASSERT_TRUE(driver.selectRow(indexTable->tableView.lock(), NSIndexPath::indexPathForRow(0, 2)));
    driver.advance(1);
    auto brands = std::dynamic_pointer_cast<CarBrandVC>(top());
    // Makes and brands are shown by the same class, so the cast alone could not tell whether the
    // second screen has opened.
    ASSERT_TRUE(brands && brands != makes);
    ASSERT_TRUE(waitFor([&] { return !brands->dataSource.empty() && !hasLoadingOverlay(); }));
    // 上汽大众, under "S": warranty and service records only.
    auto list = brands->tableView.lock()->tableView.lock();
    // dataSource is indexed by section, then row. Only the first row of each section is looked at,
    // so the brand has to lead its letter; -1 remains when it is not found and stops the test
    // before it is used as an index.
    int section = -1;
    for (size_t i = 0; i < brands->dataSource.size(); ++i)
        if (brands->dataSource[i][0]->name.str() == "上汽大众")
            section = int(i);
    ASSERT_GE(section, 0);
    ASSERT_TRUE(driver.selectRow(list, NSIndexPath::indexPathForRow(0, section)));
    driver.advance(1);
    // Choosing a brand leaves both brand screens at once and returns to the same form object.
    EXPECT_EQ(top(), form);
    auto notice = topAlertView();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), "该品牌仅支持保修、保养记录全国联网查询,不支持事故记录查询,是否继续?");
    ASSERT_TRUE(driver.pressAlertButton("我知道了"));
    EXPECT_EQ(form->brandL.lock()->text(), "上汽大众");
    EXPECT_EQ(form->priceL.lock()->text(), "¥：25.00");
    EXPECT_EQ(form->priceLHeightConstraints.lock()->constant(), 60);

    // The brand is checked before the photo: with the brand now set, the same button asks for the
    // picture.
    ASSERT_TRUE(driver.tapOutlet("commitButton"));
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"请上传车辆行驶证或车辆铭牌"}));
    HUDView::dismissAllHud();
    pickPhoto();
    EXPECT_TRUE(form->isselectedImage);
    driver.typeText(form->noteF.lock(), "朋友的帕萨特");
    // Calls the touch handler directly with no touches and no event, so it has to cope with both
    // being empty.
    form->touchesBegan({}, nullptr);
    driver.advance(1);
    screenshot("maintenance-form-filled");

    ASSERT_TRUE(driver.tapOutlet("commitButton"));
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"正在提交..."}));
    // The confirmation depends on the server's answer, so it has to be waited for, and the spinner
    // must be gone by the time it shows.
    ASSERT_TRUE(waitFor([&] { return topAlertView() != nullptr; }));
    auto confirm = topAlertView();
    EXPECT_EQ(confirm->title(), "温馨提示");
    EXPECT_EQ(confirm->message(), "支付本次查询费用25元");
    EXPECT_FALSE(hasLoadingOverlay());
    auto created = server->lastReceived("maintenance/createOrder");
    ASSERT_TRUE(created);
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MaintenanceListVC>(top()) != nullptr; }));
    driver.advance(1);
    auto history = std::dynamic_pointer_cast<MaintenanceListVC>(top());
    ASSERT_TRUE(waitFor([&] { return !hasLoadingOverlay() && !history->allObjects.empty(); }));
    // The form is still held here although the history list covers it, which lets its reset label
    // be read.
    EXPECT_EQ(form->brandL.lock()->text(), "选择车型品牌*") << "the form was emptied";
    ASSERT_TRUE(waitFor([] { return User::currentUser()->remainMoney == 85; })) << "paid from the balance";
    ASSERT_TRUE(driver.tap(history->segment->buttons[2]));
    // The tab title carries the number of records in that state: the new order and one other.
    EXPECT_EQ(history->segment->buttons[2]->attributedTitleForState(UIControlStateNormal)->string(),
              "查询中 2");
    // The note typed into the form identifies the new order, so the check does not depend on the
    // order of the rows.
    bool found = false;
    for (auto& record : history->datasource)
        found |= std::static_pointer_cast<RQMaintenanceHistory>(record)->mark.str() == "朋友的帕萨特";
    EXPECT_TRUE(found) << "the new order is in progress";
}

// The account holds 12.50 and the brand costs 30, so the form must offer a recharge of 30 - 12.5 =
// 17.5 instead of creating the order.
TEST_F(MaintenanceVCTest, AShortBalanceReachesTheRechargeWithTheMissingAmount) {
    logIn("13900139000", "second2015");
    auto form = openForm();
    form->selectedCarBrand(brand("101", 30));
    pickPhoto();
    ASSERT_TRUE(driver.tapOutlet("commitButton"));
    // Read straight after the tap, without waiting: the shortage is found from the known balance,
    // before any request.
    auto alert = topAlertView();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "余额不足提示");
    EXPECT_EQ(alert->message(), "很抱歉！当前余额为12.50元，不足以支付本次查询，请充值");
    ASSERT_TRUE(driver.pressAlertButton("立即充值"));
    driver.advance(1);
    auto recharge = std::dynamic_pointer_cast<RechargeVC>(top());
    ASSERT_TRUE(recharge);
    EXPECT_FLOAT_EQ(recharge->money, 17.5f);
    // logIn empties the server's record of requests, so anything found here would have come from
    // this form.
    EXPECT_TRUE(server->received("maintenance/createOrder").empty()) << "nothing is sent";
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(1);
    EXPECT_EQ(top(), form);
    EXPECT_TRUE(form->carBrand) << "the form keeps its inputs";
}

TEST_F(MaintenanceVCTest, DecliningToRechargeCreatesTheOrderUnpaidAndAFalseAnswerOffersTheRechargeOnce) {
    // The unpaid road's create answer says a recharge is needed: the offer shows over the
    // history list; "取消" stacks no second list, "立即充值" opens the recharge screen.
    for (const std::string button : {"取消", "立即充值"}) {
        SCOPED_TRACE(button);
        logIn("13900139000", "second2015");
        auto form = openForm();
        form->selectedCarBrand(brand("101", 30));
        pickPhoto();
        // The fault applies to the next create request, so it must be in place before the order is
        // committed.
        server->failNext("maintenance/createOrder", fault(StandInFault::Kind::MsgFalse));
        size_t sent = server->received("maintenance/createOrder").size();
        ASSERT_TRUE(driver.tapOutlet("commitButton"));
        // This declines the first, local offer. The form then goes on to create the order unpaid
        // and opens the history list.
        ASSERT_TRUE(driver.pressAlertButton("取消"));
        driver.advance(1);
        EXPECT_TRUE(std::dynamic_pointer_cast<MaintenanceListVC>(top()));
        ASSERT_TRUE(waitFor([&] { return server->received("maintenance/createOrder").size() == sent + 1; }));
        // Both offers share a title. The message tells them apart: the first names the balance of
        // 12.50, the one caused by the server's answer does not.
        ASSERT_TRUE(waitFor([&] {
            auto alert = topAlertView();
            return alert && alert->message() == "很抱歉！您的余额不足，不足以支付本次查询，请充值";
        }));
        EXPECT_EQ(topAlertView()->title(), "余额不足提示");
        ASSERT_TRUE(driver.pressAlertButton(button));
        driver.advance(1);
        EXPECT_FALSE(driver.topAlert());
        // Counts history lists over the whole stack, since the recharge screen may lie above the
        // list.
        size_t lists = 0;
        for (auto& screen : navigation->viewControllers())
            lists += std::dynamic_pointer_cast<MaintenanceListVC>(screen) != nullptr;
        EXPECT_EQ(lists, 1u);
        if (button == "取消") {
            EXPECT_TRUE(std::dynamic_pointer_cast<MaintenanceListVC>(top()));
        } else {
            auto recharge = std::dynamic_pointer_cast<RechargeVC>(top());
            ASSERT_TRUE(recharge);
            EXPECT_FLOAT_EQ(recharge->money, 17.5f);
        }
        // Clears the stack and lets the pop finish, so the second round's count of lists starts
        // from zero.
        navigation->popToRootViewControllerAnimated(false);
        driver.runPending();
    }
}

// With balance and price both 30 the order must go straight to payment: only a balance below the
// price counts as short.
TEST_F(MaintenanceVCTest, PriceEqualToTheBalanceNeedsNoRechargeAndTheCameraMayBeMissing) {
    logInDemoUser();
    auto user = User::currentUser();
    user->remainMoney = 30;
    user->save();
    auto form = openForm();
    form->selectedCarBrand(brand("101", 30));
    EXPECT_FALSE(driver.topAlert()) << "all three record kinds: no notice";
    ASSERT_TRUE(driver.tapOutlet("photoButton"));
    ASSERT_TRUE(driver.pressAlertButton("拍照"));
    driver.runPending();
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"该设备不支持相机功能"}));
    EXPECT_FALSE(driver.shownImagePicker());
    // Removes the camera hint, after which the same button is used again to take the photo from
    // the album.
    HUDView::dismissAllHud();
    pickPhoto();
    ASSERT_TRUE(driver.tapOutlet("commitButton"));
    ASSERT_TRUE(waitFor([&] { return topAlertView() != nullptr; }));
    EXPECT_EQ(topAlertView()->message(), "支付本次查询费用30元");
    // "取消" leaves the order awaiting payment and opens the history list.
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    driver.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MaintenanceListVC>(top()));
    EXPECT_TRUE(server->received("maintenance/pay").empty());
}
