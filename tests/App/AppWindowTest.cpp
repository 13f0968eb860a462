// The real app binary in a real window on an X server of its own (Xvfb), against the
// stand-in server: a person's keys and clicks (xdotool) reach it, and what the X screen
// shows is what the app draws headless for the same screen in its tour. SIGTERM ends it
// through its terminate path.
#include "App/AppDelegate.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIView.h"
#include "tests/App/TourSession.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/UITestDriver.h"
#include "tests/Support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

namespace {

class AppWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display = VirtualDisplay::start(800, 1300, &error);
        if (!display)
            GTEST_SKIP() << "no X server for the app's window: " << error;
        session = std::make_unique<TourSession>(home);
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
        auto shot = home.root() / "window.png";
        long total =
            long{cairo_image_surface_get_width(want.get())} * cairo_image_surface_get_height(want.get());
        long differing = -1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (display->run({"import", "-window", windowId, "png:" + shot.string()}).status != 0)
                continue;
            auto got = TestImages::readPNG(shot.string());
            differing = got ? TestImages::differingPixels(got.get(), want.get()) : -1;
            if (differing >= 0 && differing < total / 100)
                break;
        }
        auto kept = std::filesystem::path(KORVANE_BINARY_DIR) / "screenshots" /
                    ("xvfb-" + expected.filename().string());
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
        return differing;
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

} // namespace
