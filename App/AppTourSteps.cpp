// The tour's main road, in the order a person walks it. One step is one line: a name
// (the picture's file name) and what a person does, ending with what they should see.
#include "App/AppTour.h"

#include <cstdlib>
#include <string>

namespace {

// The account the tour logs in with; scripts/run gives the stand-in's demo account.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::vector<AppTour::Step> AppTour::mainRoad() {
    static const std::string phone = environment("KORVANE_TOUR_PHONE");
    static const std::string password = environment("KORVANE_TOUR_PASSWORD");
    // The maintenance query: a make and brand whose report comes with workshop photos,
    // and a remark that finds the order again in the history list.
    static const std::string make = "奥迪", brand = "一汽奥迪", remark = "京N12345 朋友的车";
    static const std::string remarkLine = "备注：" + remark;
    // An earlier order of the demo account whose report has workshop photos.
    static const std::string reportWithPhotos = "备注：二手奥迪A4L";
    // Long enough for any order in progress to finish.
    constexpr int orderTime = 24 * 3600;
    // What the push messages about the order and a recharge say.
    static const std::string paid = "您的" + brand + "维修记录查询订单已支付";
    static const std::string finished = "您查询的" + brand + "维修保养记录已出结果";
    static const std::string recharged = "成功充值";
    // One line per step, so the table reads as the road.
    // clang-format off
    return {
        {"log-in-screen", [](AppTour& t) { return t.waitForScreen("LoginVC"); }},
        {"home", [](AppTour& t) { return t.type("phoneF", phone) && t.type("passwordF", password) && t.tapText("登录") && t.waitForScreen("HomePageVC") && t.waitForOverlaysToGo(); }},
        {"maintenance-notice", [](AppTour& t) { return t.tapText("查维修") && t.waitForOutlet("okButton"); }},
        {"maintenance-form", [](AppTour& t) { return t.tapOutlet("okButton") && t.waitForScreen("MaintenanceVC"); }},
        {"car-makes", [](AppTour& t) { return t.tapOutlet("brandButton") && t.waitForScreen("CarBrandVC") && t.waitForOverlaysToGo() && t.waitForText(make); }},
        {"car-brands", [](AppTour& t) { return t.tapText(make) && t.waitForText(brand) && t.waitForOverlaysToGo(); }},
        {"photo-library", [](AppTour& t) { return t.tapText(brand) && t.waitForScreen("MaintenanceVC") && t.type("noteF", remark) && t.tapOutlet("photoButton") && t.waitForAlert("相册") && t.pressAlertButton("相册") && t.waitForScreen("PhotoLibraryScreen"); }},
        {"maintenance-query", [](AppTour& t) { return t.tapFirstItem() && t.waitForScreen("MaintenanceVC"); }},
        {"pay-from-balance", [](AppTour& t) { return t.tapOutlet("commitButton") && t.waitForAlert("确定"); }},
        {"order-in-progress", [](AppTour& t) { return t.pressAlertButton("确定") && t.waitForScreen("MaintenanceListVC") && t.waitForOverlaysToGo() && t.waitForPushMessage(paid) && t.pressAlertButton("取消", paid) && t.waitForText(remarkLine); }},
        {"finished-report", [](AppTour& t) { return t.advanceServerClock(orderTime) && t.waitForPushMessage(finished) && t.pressAlertButton("查看", finished) && t.waitForScreen("SearchDeatilVC") && t.closeAlerts("取消") && t.waitForOverlaysToGo() && t.waitForOutlet("collectionView"); }},
        {"photo-browser", [](AppTour& t) { return t.backTo("MaintenanceListVC") && t.waitForOverlaysToGo() && t.scrollToText(reportWithPhotos) && t.tapText(reportWithPhotos) && t.waitForScreen("SearchDeatilVC") && t.waitForOverlaysToGo() && t.tapFirstItem() && t.waitForScreen("ImageBrowseVC"); }},
        {"account", [](AppTour& t) { return t.tapMiddle() && t.waitForOverlaysToGo() && t.backTo("MaintenanceListVC") && t.backTo("MaintenanceVC") && t.backTo("HomePageVC") && t.tapOutlet("accountButton") && t.waitForScreen("AccountVC"); }},
        {"history-list", [](AppTour& t) { return t.tapText("我的维修查询") && t.waitForScreen("MaintenanceListVC") && t.waitForOverlaysToGo(); }},
        {"insurance-form", [](AppTour& t) { return t.backTo("AccountVC") && t.backTo("HomePageVC") && t.tapText("查保险") && t.waitForScreen("InsuranceVC"); }},
        {"valuation-form", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapText("查估价") && t.waitForScreen("ValuationVC"); }},
        {"recharge", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapOutlet("accountButton") && t.waitForScreen("AccountVC") && t.tapOutlet("rechargeB") && t.waitForScreen("RechargeVC"); }},
        {"recharge-alipay", [](AppTour& t) { return t.type("amountF", "50") && t.tapText("选择支付方式") && t.tapOutlet("zfbPayB") && t.tapOutlet("sureB") && t.waitForAlert("支付成功") && t.pressAlertButton("确定", "充值结果") && t.waitForPushMessage(recharged); }},
        {"recharge-wechat", [](AppTour& t) { return t.pressAlertButton("取消", recharged) && t.waitForOverlaysToGo() && t.tapOutlet("wxPayB") && t.tapOutlet("sureB") && t.waitForAlert("支付结果") && t.pressAlertButton("确定", "支付结果") && t.waitForPushMessage(recharged); }},
        {"notices", [](AppTour& t) { return t.closeAlerts("取消") && t.backTo("AccountVC") && t.backTo("HomePageVC") && t.tapOutlet("messageButton") && t.waitForScreen("MyMessageVC") && t.waitForOverlaysToGo(); }},
        {"log-out", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapOutlet("accountButton") && t.waitForScreen("AccountVC") && t.tapText("退出账户") && t.waitForScreen("LoginVC"); }},
    };
    // clang-format on
}
