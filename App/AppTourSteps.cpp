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
    // One line per step, so the table reads as the road.
    // clang-format off
    return {
        {"log-in-screen", [](AppTour& t) { return t.waitForScreen("LoginVC"); }},
        {"home", [](AppTour& t) { return t.type("phoneF", phone) && t.type("passwordF", password) && t.tapText("登录") && t.waitForScreen("HomePageVC") && t.waitForOverlaysToGo(); }},
        {"maintenance-notice", [](AppTour& t) { return t.tapText("查维修") && t.waitForOutlet("okButton"); }},
        {"maintenance-form", [](AppTour& t) { return t.tapOutlet("okButton") && t.waitForScreen("MaintenanceVC"); }},
        {"account", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapOutlet("accountButton") && t.waitForScreen("AccountVC"); }},
        {"history-list", [](AppTour& t) { return t.tapText("我的维修查询") && t.waitForScreen("MaintenanceListVC") && t.waitForOverlaysToGo(); }},
        {"insurance-form", [](AppTour& t) { return t.backTo("AccountVC") && t.backTo("HomePageVC") && t.tapText("查保险") && t.waitForScreen("InsuranceVC"); }},
        {"valuation-form", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapText("查估价") && t.waitForScreen("ValuationVC"); }},
        {"notices", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapOutlet("messageButton") && t.waitForScreen("MyMessageVC") && t.waitForOverlaysToGo(); }},
        {"log-out", [](AppTour& t) { return t.backTo("HomePageVC") && t.tapOutlet("accountButton") && t.waitForScreen("AccountVC") && t.tapText("退出账户") && t.waitForScreen("LoginVC"); }},
    };
    // clang-format on
}
