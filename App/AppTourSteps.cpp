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
        {"log-in", [](AppTour& t) { return t.type("phoneF", phone) && t.type("passwordF", password) && t.tapText("登录") && t.waitForScreen("HomePageVC") && t.waitForOverlaysToGo(); }},
    };
    // clang-format on
}
