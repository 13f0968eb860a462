// The real app binary in a real window on an X server of its own (Xvfb), against the
// stand-in server: a person's keys and clicks (xdotool) reach it, and what the X screen
// shows is what the app draws headless for the same screen in its tour. SIGTERM ends it
// through its terminate path.
//
// The later cases walk the app beside a twin: the same app launched in this process
// against the same server. Each click, key and wheel turn goes to the window and, through
// the same desktop input paths, to the twin; the twin says where a view lies and what the
// window must show next, and the test checks on the twin what a person would check by eye.
#include "Api/RQCarBrand.h"
#include "App/AppDelegate.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UICollectionViewCell.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIKeyboardView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewLookup.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/Window/DesktopInput.h"
#include "Queries/CarBrandVC.h"
#include "Queries/CustomIndex.h"
#include "Queries/CustomIndexTable.h"
#include "Queries/MaintenanceListVC.h"
#include "Queries/MaintenanceVC.h"
#include "Queries/ValuationVC.h"
#include "tests/App/TourSession.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/UITestDriver.h"
#include "tests/Support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>

namespace {

class AppWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display = VirtualDisplay::start(800, 1300, &error);
        if (!display)
            GTEST_SKIP() << "no X server for the app's window: " << error;
        session = std::make_unique<TourSession>(home, moreSettings);
        server = session->server.get();
    }
    void TearDown() override {
        session.reset();
        display.reset();
    }

    // Screenshots of the window until it shows the picture (within 1 % of its pixels),
    // for at most `attempts` screenshots.
    long differenceFrom(const std::filesystem::path& expected, const std::string& windowId,
                        int attempts = 40) {
        auto want = TestImages::readPNG(expected.string());
        if (!want)
            return -2;
        return differenceFrom(want, windowId, "xvfb-" + expected.filename().string(), attempts);
    }
    // The same for a picture in memory; with a region (in pixels) only that part of the
    // window and the picture is compared, within 1 % of its pixels. The last screenshot
    // is kept under the name in the build's screenshots.
    long differenceFrom(const std::shared_ptr<cairo_surface_t>& want, const std::string& windowId,
                        const std::string& keptName, int attempts = 40, std::optional<CGRect> region = {}) {
        auto shot = home.root() / "window.png";
        auto part = [&](const std::shared_ptr<cairo_surface_t>& whole) {
            return region ? cropped(whole.get(), *region) : whole;
        };
        auto wanted = part(want);
        long total =
            long{cairo_image_surface_get_width(wanted.get())} * cairo_image_surface_get_height(wanted.get());
        long differing = -1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (display->run({"import", "-window", windowId, "png:" + shot.string()}).status != 0)
                continue;
            auto got = TestImages::readPNG(shot.string());
            differing = got ? TestImages::differingPixels(part(got).get(), wanted.get()) : -1;
            if (differing >= 0 && differing < total / 100)
                break;
        }
        auto kept = std::filesystem::path(KORVANE_BINARY_DIR) / "screenshots" / keptName;
        std::filesystem::create_directories(kept.parent_path());
        if (std::filesystem::exists(shot))
            std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
        return differing;
    }
    static std::shared_ptr<cairo_surface_t> cropped(cairo_surface_t* whole, CGRect pixels) {
        std::shared_ptr<cairo_surface_t> part(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(pixels.size.width),
                                       static_cast<int>(pixels.size.height)),
            cairo_surface_destroy);
        cairo_t* cr = cairo_create(part.get());
        cairo_set_source_surface(cr, whole, -pixels.origin.x, -pixels.origin.y);
        cairo_paint(cr);
        cairo_destroy(cr);
        return part;
    }

    // Where a view of the log-in screen lies in the app's window, in pixels at scale 2:
    // the same screen, laid out in this process by the same code.
    std::map<std::string, std::pair<std::string, std::string>> logInScreenPositions() {
        UITestDriver driver(UITestDriver::Options{.fixedMetrics = false});
        auto delegate = std::make_shared<AppDelegate>();
        UIApplication::sharedApplication()->launch(delegate);
        driver.runPending();
        std::map<std::string, std::pair<std::string, std::string>> positions;
        for (const char* outlet : {"phoneF", "passwordF", "loginBtn"}) {
            auto view = driver.viewWithOutlet(outlet);
            if (!view)
                continue;
            CGRect b = view->bounds();
            CGPoint p = view->convertPointToView(CGPointMake(b.midX(), b.midY()), nullptr);
            positions[outlet] = {std::to_string(static_cast<int>(p.x * 2)),
                                 std::to_string(static_cast<int>(p.y * 2))};
        }
        return positions;
    }
    bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return display->run(arguments).status == 0;
    }

    TestHome home;
    // More members of the session's settings file (TourSession).
    StandInJson moreSettings = StandInJson::object();
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TourSession> session;
    StandInServer* server = nullptr;
};

TEST_F(AppWindowTest, APersonLogsInInTheWindowAndItShowsWhatTheTourDraws) {
    // The headless tour draws the two screens first, with a home of its own.
    auto tour = home.root() / "tour";
    setenv("KORVANE_HOME", (home.root() / "tour-home").c_str(), 1);
    TourSession::addAlbumPhoto(home.root() / "tour-home");
    auto tourRun =
        display->run({KORVANE_APP_BINARY, "--headless", "--tour", tour.string(), "--tour-steps", "2"}, 180);
    EXPECT_EQ(tourRun.status, 0) << tourRun.output;
    ASSERT_TRUE(std::filesystem::exists(tour / "01-log-in-screen.png")) << tourRun.output;
    ASSERT_TRUE(std::filesystem::exists(tour / "02-home.png")) << tourRun.output;
    auto at = logInScreenPositions();
    ASSERT_EQ(at.size(), 3u) << "the log-in screen lacks a field or its button";

    setenv("KORVANE_HOME", (home.root() / "window-home").c_str(), 1);
    int app = display->launch({KORVANE_APP_BINARY, "--scale", "2"});
    ASSERT_GT(app, 0);
    auto found = display->run({"xdotool", "search", "--sync", "--name", "Korvane"});
    ASSERT_EQ(found.status, 0) << "the window did not appear";
    std::string windowId = found.output.substr(0, found.output.find('\n'));

    long differing = differenceFrom(tour / "01-log-in-screen.png", windowId);
    EXPECT_GE(differing, 0) << "the window's picture has another size than the tour's";
    EXPECT_LT(differing, 640L * 1136 / 100) << "the log-in screen differs from the tour's picture";

    // A person clicks into the phone field and types, moves on with Tab, types the
    // password, puts the keyboard away with Return and clicks the log-in button.
    auto demo = server->demoAccount();
    ASSERT_TRUE(
        xdotool({"mousemove", "--window", windowId, at["phoneF"].first, at["phoneF"].second, "click", "1"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", demo.phoneNo}));
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", demo.password}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(xdotool(
        {"mousemove", "--window", windowId, at["loginBtn"].first, at["loginBtn"].second, "click", "1"}));
    differing = differenceFrom(tour / "02-home.png", windowId, 80);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, 640L * 1136 / 100)
        << "after the log-in the window differs from the tour's home screen";

    kill(app, SIGTERM);
    EXPECT_EQ(display->waitForExit(app), 0) << "the app did not end through its terminate path";
    unsetenv("KORVANE_HOME");
}

// The app in the window and its twin in this process, logged in with the on-screen keys.
// Both log in to one account, and the server sends an account's push messages to the
// device that logged in last, so they would show on one of the two only: neither asks
// for them while a case runs.
class AppWindowTwinTest : public AppWindowTest {
  protected:
    AppWindowTwinTest() { moreSettings = {{"pushFetchInterval", 3600}}; }
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setenv("KORVANE_HOME", (home.root() / "window-home").c_str(), 1);
        app = display->launch({KORVANE_APP_BINARY, "--scale", "2"});
        ASSERT_GT(app, 0);
        auto found = display->run({"xdotool", "search", "--sync", "--name", "Korvane"});
        ASSERT_EQ(found.status, 0) << "the window did not appear";
        windowId = found.output.substr(0, found.output.find('\n'));

        // The twin keeps its files in a home of its own and reads the session's settings.
        Paths::setHomeRoot(home.root() / "twin-home");
        SharedState::resetHomeState();
        twin = std::make_unique<UITestDriver>(UITestDriver::Options{.fixedMetrics = false});
        RunLoop::main().useSteadyClock();
        delegate = std::make_shared<AppDelegate>();
        ASSERT_TRUE(UIApplication::sharedApplication()->launch(delegate));
        ASSERT_TRUE(waitForScreen("LoginVC"));
        settle();
        ASSERT_TRUE(windowShowsTwin("login")) << "the window and its twin start apart";
    }
    void TearDown() override {
        if (app > 0) {
            kill(app, SIGTERM);
            EXPECT_EQ(display->waitForExit(app), 0) << "the app did not end through its terminate path";
        }
        delegate.reset();
        twin.reset();
        unsetenv("KORVANE_HOME");
        AppWindowTest::TearDown();
    }
    // Lets the twin work until it has been quiet for a while (its animations ended, its
    // requests answered).
    static void settle() {
        auto& loop = RunLoop::main();
        double deadline = loop.now() + 10, quietSince = loop.now();
        while (loop.now() < deadline) {
            uint64_t before = loop.workCount();
            loop.runOnce(0.05);
            if (loop.workCount() != before || NetworkActivity::isActive())
                quietSince = loop.now();
            else if (loop.now() - quietSince >= 0.6)
                break;
        }
    }
    std::shared_ptr<UIViewController> topScreen() const {
        auto stack = delegate->navi()->viewControllers();
        return stack.empty() ? nullptr : stack.back();
    }
    bool waitForScreen(const std::string& className) {
        return RunLoop::main().runUntil(
            [&] {
                auto top = topScreen();
                return top && top->className() == className && top->isVisible();
            },
            10);
    }
    std::shared_ptr<UIView> waitForView(const std::function<std::shared_ptr<UIView>()>& find) {
        std::shared_ptr<UIView> view;
        RunLoop::main().runUntil([&] { return (view = find()) != nullptr; }, 10);
        return view;
    }
    std::shared_ptr<UIView> text(const std::string& text) {
        return waitForView([&] { return UIViewLookup::viewWithText(text); });
    }
    std::shared_ptr<UIView> outlet(const std::string& name) {
        return waitForView([&] { return UIViewLookup::viewWithOutlet(name); });
    }
    static CGPoint onScreen(const UIView& view, CGPoint point) {
        CGPoint inWindow = view.convertPointToView(point, nullptr);
        auto window = view.window();
        CGPoint origin = window ? window->frame().origin : CGPointZero;
        return CGPointMake(inWindow.x + origin.x, inWindow.y + origin.y);
    }
    static CGPoint centreOf(const UIView& view) {
        CGRect b = view.bounds();
        return onScreen(view, CGPointMake(b.midX(), b.midY()));
    }
    std::vector<std::string> pixels(CGPoint point) const {
        return {std::to_string(static_cast<int>(point.x * 2)), std::to_string(static_cast<int>(point.y * 2))};
    }

    // A click at a screen point, on the window and on the twin.
    void click(CGPoint point) {
        auto at = pixels(point);
        ASSERT_TRUE(xdotool({"mousemove", "--window", windowId, at[0], at[1], "click", "1"}));
        ASSERT_TRUE(input.tapAt(point)) << "nothing of the twin under " << point.x << ", " << point.y;
        settle();
    }
    void click(const std::shared_ptr<UIView>& view) {
        ASSERT_TRUE(view) << "nothing to click on the twin:\n" << twin->describe();
        click(centreOf(*view));
    }
    // One turn of the mouse wheel towards the user (which shows what lies below).
    void wheelDown(CGPoint point) {
        auto at = pixels(point);
        ASSERT_TRUE(xdotool({"mousemove", "--window", windowId, at[0], at[1], "click", "5"}));
        input.wheel(point, 0, -1);
        settle();
    }
    // A finger's drag down from a point (a list pulled to refresh it).
    void pullDown(CGPoint from, CGFloat distance) {
        constexpr int steps = 10;
        auto at = pixels(from);
        std::vector<std::string> drag = {"mousemove", "--window", windowId, at[0], at[1], "mousedown", "1"};
        input.mouseDown(from);
        CGPoint to = from;
        for (int step = 1; step <= steps; ++step) {
            to = CGPointMake(from.x, from.y + distance * step / steps);
            at = pixels(to);
            drag.insert(drag.end(), {"mousemove", "--window", windowId, at[0], at[1]});
            input.mouseMoved(to);
        }
        drag.insert(drag.end(), {"mouseup", "1"});
        input.mouseUp(to);
        ASSERT_TRUE(xdotool(drag));
        settle();
    }
    void pressEscape() {
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        input.key(DesktopInput::Key::Escape);
        settle();
    }
    std::shared_ptr<UIKeyboardView> keyboard() const {
        auto window = UIKeyboard::shared().window();
        if (window)
            for (auto& view : window->subviews())
                if (auto keys = std::dynamic_pointer_cast<UIKeyboardView>(view))
                    return keys;
        return nullptr;
    }
    void clickKey(const std::string& caption) {
        auto keys = keyboard();
        ASSERT_TRUE(keys) << "no keyboard shows";
        for (auto& key : keys->keys())
            if (key.caption == caption)
                return click(onScreen(*keys, CGPointMake(key.frame.midX(), key.frame.midY())));
        FAIL() << "no key " << caption;
    }
    // Types by clicking the on-screen keys, turning the letters to digits and back as
    // needed (the letters type in lower case).
    void typeWithKeys(const std::string& text) {
        for (char character : text) {
            auto keys = keyboard();
            ASSERT_TRUE(keys) << "no keyboard shows";
            bool digit = std::isdigit(static_cast<unsigned char>(character)) != 0;
            if (!keys->showsDigitPad() && digit != keys->showsSecondPage()) {
                ASSERT_NO_FATAL_FAILURE(clickKey(digit ? "123" : "ABC"));
            }
            ASSERT_NO_FATAL_FAILURE(clickKey(
                std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(character))))));
        }
    }
    // Whether the window shows what the twin draws (or that part of it, in points).
    bool windowShowsTwin(const std::string& name, std::optional<CGRect> region = {}) {
        auto want = UIViewRenderer::renderScreen(2);
        UIViewRenderer::writePNG(want, std::filesystem::path(KORVANE_BINARY_DIR) / "screenshots" /
                                           ("twin-" + name + ".png"));
        if (region)
            region = CGRectMake(region->origin.x * 2, region->origin.y * 2, region->size.width * 2,
                                region->size.height * 2);
        long differing = differenceFrom(want, windowId, "xvfb-" + name + ".png", 80, region);
        return differing >= 0 &&
               differing < (region ? long(region->size.width * region->size.height) : 640L * 1136) / 100;
    }
    void logInWithOnScreenKeys() {
        auto demo = server->demoAccount();
        ASSERT_NO_FATAL_FAILURE(click(outlet("phoneF")));
        ASSERT_NO_FATAL_FAILURE(typeWithKeys(demo.phoneNo));
        ASSERT_NO_FATAL_FAILURE(click(outlet("passwordF")));
        ASSERT_NO_FATAL_FAILURE(typeWithKeys(demo.password));
        ASSERT_TRUE(windowShowsTwin("log-in-typed")) << "the window took other keys than its twin";
        ASSERT_NO_FATAL_FAILURE(clickKey("完成"));
        ASSERT_NO_FATAL_FAILURE(click(outlet("loginBtn")));
        ASSERT_TRUE(waitForScreen("HomePageVC")) << "the twin did not log in:\n" << twin->describe();
        RunLoop::main().runUntil([] { return UIViewLookup::overlays().empty(); }, 10);
        settle();
        ASSERT_TRUE(windowShowsTwin("home")) << "the window did not follow to the home screen";
    }

    std::unique_ptr<UITestDriver> twin;
    std::shared_ptr<AppDelegate> delegate;
    DesktopInput input;
    int app = -1;
    std::string windowId;
};

TEST_F(AppWindowTwinTest, APersonLogsInByClickingTheOnScreenKeys) {
    ASSERT_NO_FATAL_FAILURE(logInWithOnScreenKeys());
}

TEST_F(AppWindowTwinTest, TheLetterIndexShowsItsSectionAndEscapeInTheNoteKeepsTheFormAndItsBrand) {
    ASSERT_NO_FATAL_FAILURE(logInWithOnScreenKeys());
    ASSERT_NO_FATAL_FAILURE(click(text("查维修")));
    ASSERT_NO_FATAL_FAILURE(click(outlet("okButton")));
    ASSERT_TRUE(waitForScreen("MaintenanceVC"));
    ASSERT_TRUE(windowShowsTwin("maintenance-form"));

    // The car picker: "B" brings its header to the top and 宝马 fully below it.
    ASSERT_NO_FATAL_FAILURE(click(outlet("brandButton")));
    ASSERT_TRUE(waitForScreen("CarBrandVC"));
    auto makes = std::dynamic_pointer_cast<CarBrandVC>(topScreen());
    ASSERT_TRUE(makes && text("宝马"));
    auto list = makes->tableView.lock();
    auto strip = list->indexView.lock();
    auto table = list->tableView.lock();
    ASSERT_TRUE(windowShowsTwin("car-makes"));
    int b = 1;
    ASSERT_EQ(strip->letters.at(static_cast<size_t>(b)), "B");
    ASSERT_NO_FATAL_FAILURE(
        click(onScreen(*strip, CGPointMake(strip->bounds().midX(), strip->letterHeight * (b + 0.5)))));
    auto header = table->headerViewForSection(b);
    auto first = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, b));
    ASSERT_TRUE(header && first);
    EXPECT_EQ(first->textLabel()->text(), "宝马");
    CGRect list_ = table->convertRectToView(table->bounds(), nullptr);
    CGRect headerFrame = header->convertRectToView(header->bounds(), nullptr);
    CGRect rowFrame = first->convertRectToView(first->bounds(), nullptr);
    EXPECT_EQ(headerFrame.minY(), list_.minY() + table->contentInset().top)
        << "the B header is not at the top";
    EXPECT_GE(rowFrame.minY(), headerFrame.maxY()) << "宝马 is under the header";
    EXPECT_TRUE(windowShowsTwin("car-makes-b")) << "the window's list differs from its twin's";

    // A brand of 宝马 goes back to the form.
    ASSERT_NO_FATAL_FAILURE(click(first));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return topScreen() != makes && topScreen()->className() == "CarBrandVC"; }, 10));
    auto brands = std::dynamic_pointer_cast<CarBrandVC>(topScreen());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !brands->dataSource.empty(); }, 10));
    settle();
    ASSERT_TRUE(windowShowsTwin("car-brands"));
    std::string brand = brands->dataSource[0][0]->name.str().value_or("");
    ASSERT_NO_FATAL_FAILURE(click(text(brand)));
    ASSERT_TRUE(waitForScreen("MaintenanceVC"));

    // Escape while the note is being edited puts the keyboard away and keeps the form.
    ASSERT_NO_FATAL_FAILURE(click(outlet("noteF")));
    ASSERT_NO_FATAL_FAILURE(typeWithKeys("bj2015"));
    ASSERT_TRUE(windowShowsTwin("maintenance-note"));
    ASSERT_NO_FATAL_FAILURE(pressEscape());
    auto form = std::dynamic_pointer_cast<MaintenanceVC>(topScreen());
    ASSERT_TRUE(form) << "Escape left the form";
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
    EXPECT_EQ(form->brandL.lock()->text(), brand);
    EXPECT_EQ(form->noteF.lock()->text(), "bj2015");
    EXPECT_TRUE(windowShowsTwin("maintenance-escape")) << "the window did not keep the form as its twin did";
}

TEST_F(AppWindowTwinTest, AWheelTurnOverTheDatePickerChangesTheMonth) {
    ASSERT_NO_FATAL_FAILURE(logInWithOnScreenKeys());
    ASSERT_NO_FATAL_FAILURE(click(text("查估价")));
    ASSERT_TRUE(waitForScreen("ValuationVC"));
    ASSERT_TRUE(windowShowsTwin("valuation-form"));
    ASSERT_NO_FATAL_FAILURE(click(outlet("timeF")));
    auto form = std::dynamic_pointer_cast<ValuationVC>(topScreen());
    ASSERT_TRUE(form && form->datePicker && form->datePicker->window()) << "the date picker does not show";
    auto picker = form->datePicker;
    CGRect pickerFrame = picker->convertRectToView(picker->bounds(), nullptr);
    pickerFrame.origin.y += picker->window()->frame().origin.y;
    ASSERT_TRUE(windowShowsTwin("valuation-picker"));

    int month = picker->components().month;
    CGRect wheel = picker->frameOfComponent(UIDatePickerComponent::Month);
    ASSERT_NO_FATAL_FAILURE(wheelDown(onScreen(*picker, CGPointMake(wheel.midX(), wheel.midY()))));
    EXPECT_EQ(picker->components().month, month % 12 + 1);
    EXPECT_TRUE(windowShowsTwin("valuation-picker-wheel", pickerFrame))
        << "the window's picker shows another month than its twin's";
}

TEST_F(AppWindowTwinTest, APictureInThePicturesFolderIsPickedAndTheMaintenanceQueryIsPaid) {
    // The app's album is empty; the person's pictures folder holds a photo of the car's
    // licence.
    std::filesystem::create_directories(home.picturesFolder());
    std::filesystem::copy_file(std::filesystem::path(KORVANE_SOURCE_DIR) / "StandInServer" / "images" /
                                   "report-licence.png",
                               home.picturesFolder() / "行驶证.png");
    auto demo = server->demoAccount();
    auto ordersBefore = server->application().orderNumbers(demo.phoneNo);
    auto balanceBefore = server->application().balanceFen(demo.phoneNo);
    ASSERT_TRUE(balanceBefore);
    server->setRecording(true);

    ASSERT_NO_FATAL_FAILURE(logInWithOnScreenKeys());
    ASSERT_NO_FATAL_FAILURE(click(text("查维修")));
    ASSERT_NO_FATAL_FAILURE(click(outlet("okButton")));
    ASSERT_TRUE(waitForScreen("MaintenanceVC"));
    ASSERT_NO_FATAL_FAILURE(click(outlet("brandButton")));
    ASSERT_TRUE(waitForScreen("CarBrandVC"));
    auto makes = topScreen();
    ASSERT_NO_FATAL_FAILURE(click(text("奥迪")));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return topScreen() != makes && topScreen()->className() == "CarBrandVC"; }, 10));
    ASSERT_NO_FATAL_FAILURE(click(text("一汽奥迪")));
    ASSERT_TRUE(waitForScreen("MaintenanceVC"));
    auto form = std::dynamic_pointer_cast<MaintenanceVC>(topScreen());
    ASSERT_TRUE(form && form->carBrand);
    const long price = std::lround(form->carBrand->serviceMoney * 100);

    // The photo sheet's album shows the picture of the pictures folder; a click picks it.
    ASSERT_NO_FATAL_FAILURE(click(outlet("photoButton")));
    ASSERT_TRUE(windowShowsTwin("photo-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(text("相册")));
    auto picture = waitForView([] {
        auto items = UIViewLookup::findViews(
            [](const UIView& view) { return dynamic_cast<const UICollectionViewCell*>(&view) != nullptr; });
        return items.size() == 1 ? items.front() : nullptr;
    });
    ASSERT_TRUE(picture) << "the album does not show the one picture:\n" << twin->describe();
    settle();
    ASSERT_TRUE(windowShowsTwin("photo-library"));
    ASSERT_NO_FATAL_FAILURE(click(picture));
    ASSERT_TRUE(waitForScreen("MaintenanceVC"));
    settle();
    EXPECT_TRUE(form->isselectedImage);
    ASSERT_TRUE(windowShowsTwin("maintenance-photo")) << "the window's form shows another photo than its twin's";

    // Submitted, the order is paid from the balance after the price is confirmed.
    ASSERT_NO_FATAL_FAILURE(click(outlet("commitButton")));
    ASSERT_TRUE(text("温馨提示")) << "no price to confirm:\n" << twin->describe();
    settle();
    ASSERT_TRUE(windowShowsTwin("pay-confirm"));
    ASSERT_NO_FATAL_FAILURE(click(text("确定")));
    ASSERT_TRUE(waitForScreen("MaintenanceListVC")) << "the twin's order was not paid:\n" << twin->describe();

    // The window's order and the twin's: each arrived with the picture and is paid.
    auto orders = [&] { return server->application().orderNumbers(demo.phoneNo); };
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            auto now = orders();
            return now.size() == ordersBefore.size() + 2 &&
                   server->application().orderStatus(now[now.size() - 2]) == 1 &&
                   server->application().orderStatus(now.back()) == 1;
        },
        20))
        << "the two orders were not both paid";
    auto created = server->received("maintenance/createOrder");
    ASSERT_EQ(created.size(), 2u);
    for (const auto& request : created) {
        bool withPicture = false;
        for (const auto& part : request.parts)
            withPicture = withPicture || (part.filename && part.contentType.starts_with("image/"));
        EXPECT_TRUE(withPicture) << "an order came without its photo";
    }
    auto balance = server->application().balanceFen(demo.phoneNo);
    ASSERT_TRUE(balance);
    EXPECT_EQ(*balanceBefore - *balance, 2 * price)
        << "the balance did not pay for the two queries";

    // Each list was loaded once its own order was paid, the other one perhaps not yet:
    // pulled down, both show the two paid orders.
    auto list = std::dynamic_pointer_cast<MaintenanceListVC>(topScreen());
    ASSERT_TRUE(list);
    auto table = list->tableView.lock();
    ASSERT_TRUE(table);
    CGRect shown = table->convertRectToView(table->bounds(), nullptr);
    ASSERT_NO_FATAL_FAILURE(pullDown(CGPointMake(shown.midX(), shown.minY() + 40), 240));
    RunLoop::main().runUntil([] { return UIViewLookup::overlays().empty(); }, 10);
    settle();
    EXPECT_TRUE(windowShowsTwin("maintenance-paid")) << "the window's history differs from its twin's";
}

} // namespace
