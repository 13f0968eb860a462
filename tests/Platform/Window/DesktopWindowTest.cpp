// The desktop window on a real X server (Xvfb): a person's mouse and keys, sent with
// xdotool, drive a small form on a navigation stack; the window on the X screen shows
// what the renderer draws headless; an idle window draws nothing.
#include "Platform/Window/DesktopWindow.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Timer.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/QuietWait.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/UITestDriver.h"
#include "tests/Support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Runs a real window on a private X server and checks view state, frame counters and a screenshot.
// SetUp starts the display, then the screens, then the window, which xdotool finds by this title;
// without a display the tests are skipped. Input travels from xdotool through the X server to the
// window, and settle() turns the main loop until the form shows the effect. quiet() turns it until
// drawing stops, so that a frame count read afterwards is a steady baseline for the next step.
const char* const Title = "Korvane window test";

// The screen the tests work on. Its views are members so that a test can aim the pointer at them
// and read their state directly.
struct FormVC : UIViewController, UITextFieldDelegate {
    std::shared_ptr<UITextField> phoneF;
    std::shared_ptr<UITextField> passwordF;
    std::shared_ptr<UIButton> nextB;
    std::shared_ptr<UIScrollView> listV;
    // Counts Return for both fields together, as they share this delegate.
    int returns = 0;

    void viewDidLoad() override {
        setTitle("表单");
        view()->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
        auto self = sharedAs<FormVC>();
        phoneF = UITextField::create(CGRectMake(15, 80, 290, 40));
        passwordF = UITextField::create(CGRectMake(15, 130, 290, 40));
        for (auto& field : {phoneF, passwordF}) {
            field->setBorderStyle(UITextBorderStyleRoundedRect);
            field->setBackgroundColor(UIColor::whiteColor());
            field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
            view()->addSubview(field);
        }
        phoneF->setPlaceholder("请输入手机号");
        passwordF->setPlaceholder("请输入密码");
        nextB = UIButton::buttonWithType(UIButtonTypeCustom);
        nextB->setFrame(CGRectMake(15, 180, 290, 44));
        nextB->setTitle("下一页", UIControlStateNormal);
        nextB->setBackgroundColor(UIColor(0, 140 / 255.0, 221 / 255.0));
        nextB->addTarget(self, &FormVC::next, UIControlEventTouchUpInside);
        view()->addSubview(nextB);
        // Twenty stripes of 50 points fill the 1000 points of content. The frame shows 200 of
        // them, which leaves 800 to scroll, so the offsets 75 and 120 set by the tests are well
        // within range.
        listV = UIScrollView::create(CGRectMake(0, 240, 320, 200));
        listV->setContentSize(CGSizeMake(320, 1000));
        for (int i = 0; i < 20; ++i) {
            auto stripe = UIView::create(CGRectMake(0, i * 50, 320, 50));
            // The colours repeat every 100 points, so scrolling by 100 would give the same picture
            // again. The tests use 75 and 120, which visibly shift the stripes.
            stripe->setBackgroundColor(i % 2 ? UIColor::whiteColor() : UIColor(0.85, 0.92, 1));
            listV->addSubview(stripe);
        }
        view()->addSubview(listV);
    }
    bool textFieldShouldReturn(UITextField&) override {
        ++returns;
        return true;
    }
    void next(const std::shared_ptr<UIButton>&) {
        auto detail = UIViewController::create();
        detail->setTitle("详情");
        detail->view()->setBackgroundColor(UIColor::whiteColor());
        navigationController()->pushViewController(detail, true);
    }
};

// Takes red from 0 to 1 and keeps green and blue fixed, so solidImage(1) and solidImage(0) differ
// in every pixel.
std::shared_ptr<UIImage> solidImage(double red) {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    Cairo::Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), red, 0.2, 0.4);
    cairo_paint(cr.get());
    // Gives up the context, and with it its hold on the surface, before the image is made from
    // that surface.
    cr.reset();
    return UIImage::imageWithSurface(surface);
}

// The centre of a view in window pixels, as xdotool's arguments.
std::vector<std::string> pixelsOf(const std::shared_ptr<UIView>& view, double scale) {
    CGRect b = view->bounds();
    // A null target means window coordinates. For phoneF the centre is (145, 20) in its own bounds
    // and (160, 100) in the form's view; the conversion adds the offsets of the views above. The
    // result is then scaled and cut to whole pixels.
    CGPoint p = view->convertPointToView(CGPointMake(b.midX(), b.midY()), nullptr);
    return {std::to_string(static_cast<int>(p.x * scale)), std::to_string(static_cast<int>(p.y * scale))};
}

class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display = VirtualDisplay::start(640, 1200, &error);
        // A skip here leaves SetUp at once. The test body does not run, but TearDown still does.
        if (!display)
            GTEST_SKIP() << "no X server for the window test: " << error;
        driver = std::make_unique<UITestDriver>(UITestDriver::Options{.fixedMetrics = false});
        // The loop follows real time because the input comes from other processes, which a clock
        // moved by the test would not wait for.
        RunLoop::main().useSteadyClock();
        form = std::make_shared<FormVC>();
        navigation = UINavigationController::createWithRootViewController(form);
        driver->showRootViewController(navigation);
        window = DesktopWindow::open({.scale = 1, .title = Title}, &error);
        ASSERT_TRUE(window) << error;
        window->setCloseHandler([this] { ++closes; });
        // The frame counters are compared from here on, so the first frame has to be on screen
        // before a test starts.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return window->framesShown() > 0; }, 10));
        // With --sync xdotool waits until a window with this name exists.
        auto found = xdotool({"search", "--sync", "--name", Title});
        ASSERT_EQ(found.status, 0);
        // The search prints one id per line and the first is kept. Without a line break find()
        // gives npos, and substr() then takes the whole text.
        windowId = found.output.substr(0, found.output.find('\n'));
    }
    // Undoes SetUp in reverse: the window goes before the screens it draws, and the display goes
    // last because the window is its client. After a skip the pointers are empty and reset() does
    // nothing.
    void TearDown() override {
        window.reset();
        navigation.reset();
        form.reset();
        driver.reset();
        display.reset();
    }

    VirtualDisplay::Result xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return display->run(arguments);
    }
    // The X server takes the move and the clicks in order, so no waiting is needed (and
    // xdotool's own wait hangs when the pointer is already there).
    void click(const std::shared_ptr<UIView>& view, const char* button = "1", int times = 1) {
        auto at = pixelsOf(view, window->scale());
        // In X, button 1 is the left one and button 5 is one wheel notch down, so the same helper
        // clicks and scrolls. A failed ASSERT leaves click() but not the calling test, which goes
        // on to its own next check.
        ASSERT_EQ(xdotool({"mousemove", "--window", windowId, at[0], at[1], "click", "--repeat",
                           std::to_string(times), button})
                      .status,
                  0);
    }
    // Until the window has read what the X server has for it and drawn it.
    bool settle(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 10); }
    // Until a turn of the loop with nothing ready draws no frame.
    bool quiet() {
        // Compares the frame counter before and after each turn. With 200 turns of 0.05 s the
        // waiting is bounded at about 10 s, and false then means that something kept asking for
        // frames.
        for (int round = 0; round < 200; ++round) {
            uint64_t drawn = window->framesDrawn();
            RunLoop::main().runOnce(0.05);
            if (window->framesDrawn() == drawn)
                return true;
        }
        return false;
    }

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<UITestDriver> driver;
    std::shared_ptr<FormVC> form;
    std::shared_ptr<UINavigationController> navigation;
    std::unique_ptr<DesktopWindow> window;
    // Stays text because it goes straight back to xdotool and import as an argument.
    std::string windowId;
    int closes = 0;
};

TEST_F(DesktopWindowTest, MouseAndKeysReachTheScreens) {
    click(form->phoneF);
    ASSERT_TRUE(settle([&] { return form->phoneF->isFirstResponder(); }));
    ASSERT_EQ(xdotool({"type", "--delay", "10", "13800000000"}).status, 0);
    // Eleven digits were typed, so one BackSpace leaves the ten of 1380000000.
    ASSERT_EQ(xdotool({"key", "BackSpace"}).status, 0);
    EXPECT_TRUE(settle([&] { return form->phoneF->text() == "1380000000"; })) << form->phoneF->text();

    // Tab moves to the next field; text from an input method arrives as SDL text.
    ASSERT_EQ(xdotool({"key", "Tab"}).status, 0);
    ASSERT_TRUE(settle([&] { return form->passwordF->isFirstResponder(); }));
    // This event goes into SDL's queue directly and does not pass through the X server. The two
    // characters take six bytes in UTF-8, which fits the event's fixed text buffer with its
    // closing zero.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "张三");
    SDL_PushEvent(&typed);
    // Reads the queued text now, so that it is in the field before Return is sent.
    window->pumpEvents();
    ASSERT_EQ(xdotool({"key", "Return"}).status, 0);
    EXPECT_TRUE(settle([&] { return form->returns == 1; }));
    EXPECT_EQ(form->passwordF->text(), "张三");

    // The wheel scrolls the list under the pointer, three notches down.
    click(form->listV, "5", 3);
    EXPECT_TRUE(settle([&] { return form->listV->contentOffset().y == 3 * DesktopInput::WheelStep; }))
        << form->listV->contentOffset().y;

    // A click pushes a screen; the password is still being edited, so Escape ends that
    // first, and then it is the back button.
    click(form->nextB);
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    ASSERT_EQ(xdotool({"key", "Escape"}).status, 0);
    EXPECT_TRUE(settle([&] { return !form->passwordF->isFirstResponder(); }));
    // Looked at between the two Escapes, since a first one that also went back would otherwise
    // pass unnoticed.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_EQ(xdotool({"key", "Escape"}).status, 0);
    EXPECT_TRUE(settle([&] { return navigation->viewControllers().size() == 1; }));
}

TEST_F(DesktopWindowTest, TheXScreenShowsWhatTheRendererDraws) {
    // Each change after the first frame sends only what it changed: a field's text, then
    // the middle of the screen scrolled.
    const std::function<void()> changes[] = {
        [&] { form->phoneF->setText("13800000000"); },
        [&] { form->listV->setContentOffset(CGPointMake(0, 75)); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // The change is made inside a turn of the loop, and the turns that quiet() runs then draw
        // it. The changes add up: the second picture still has the number in the field.
        RunLoop::main().post(changes[i]);
        ASSERT_TRUE(quiet());
        auto shot = std::filesystem::path(KORVANE_BINARY_DIR) / "screenshots" /
                    ("desktop-window-xvfb-" + std::to_string(i + 1) + ".png");
        std::filesystem::create_directories(shot.parent_path());
        ASSERT_EQ(display->run({"import", "-window", windowId, "png:" + shot.string()}).status, 0);

        auto onScreen = TestImages::readPNG(shot.string());
        ASSERT_TRUE(onScreen);
        // Draws the same view state without the window, at the window's scale, so the two pictures
        // can be compared pixel by pixel.
        auto expected = UIViewRenderer::renderScreen(window->scale());
        long differing = TestImages::differingPixels(onScreen.get(), expected.get());
        // Widened to long before multiplying, so the product is not computed in int.
        long total = long{window->pixelWidth()} * window->pixelHeight();
        ASSERT_GE(differing, 0) << "the window's picture has another size";
        // Less than half a percent may differ. A picture of 320 by 480 has 153600 pixels, so the
        // limit there would be 768.
        EXPECT_LT(differing, total / 200) << "after change " << i + 1 << ", pixels that differ: " << differing;
    }
}

TEST_F(DesktopWindowTest, WorkThatChangesNothingDrawsNothingAndEachChangeDrawsOneFrame) {
    auto label = UILabel::create(CGRectMake(15, 450, 290, 30));
    label->setText("一");
    auto picture = UIImageView::create(CGRectMake(15, 490, 40, 40));
    form->view()->addSubview(label);
    form->view()->addSubview(picture);
    // Lets the two new views be drawn first, or their frame would count against the work below.
    ASSERT_TRUE(quiet());

    // A task and a timer that touch no view, as a poll that brings no message.
    uint64_t drawn = window->framesDrawn();
    int ran = 0;
    RunLoop::main().post([&] { ++ran; });
    auto timer = Timer::once(0.01, [&] { ++ran; });
    // Both the task and the timer have to have run, otherwise an unchanged frame count would prove
    // nothing.
    ASSERT_TRUE(settle([&] { return ran == 2; }));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(window->framesDrawn(), drawn) << "work that changed nothing was drawn";

    auto square = solidImage(1);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Each entry changes the screen by a different route, and each route has to ask for a frame
    // itself. The added view is given no colour, yet it is expected to cost a frame: the change to
    // the view tree counts, not the pixels.
    const Change changes[] = {
        {"a label's text", [&] { label->setText("二"); }},
        {"an image", [&] { picture->setImage(square); }},
        {"a scroll offset", [&] { form->listV->setContentOffset(CGPointMake(0, 120)); }},
        {"a hidden view", [&] { form->nextB->setHidden(true); }},
        {"a layer's corner", [&] { form->passwordF->layer().setCornerRadius(12); }},
        {"a view added", [&] { form->view()->addSubview(UIView::create(CGRectMake(0, 0, 10, 10))); }},
        {"text typed into a field", [&] { form->phoneF->insertText("1"); }},
    };
    for (const auto& change : changes) {
        drawn = window->framesDrawn();
        RunLoop::main().post(change.make);
        EXPECT_TRUE(settle([&] { return window->framesDrawn() > drawn; })) << change.what << " was not drawn";
        EXPECT_TRUE(quiet()) << change.what << " kept the window drawing";
        // The three checks complement each other: settle() finds a change that was not drawn,
        // quiet() one that never stops drawing, and this one a change drawn twice.
        EXPECT_EQ(window->framesDrawn(), drawn + 1) << change.what;
    }
}

TEST_F(DesktopWindowTest, AnAnimatedImageDrawsItsFramesUntilItStops) {
    auto picture = UIImageView::create(CGRectMake(15, 450, 40, 40));
    // With UIKit's meaning of the duration, one cycle through all images, two images in 0.1 s
    // change every 0.05 s. The four frames awaited below are then two cycles.
    picture->setAnimationImages({solidImage(1), solidImage(0)});
    picture->setAnimationDuration(0.1);
    form->view()->addSubview(picture);
    ASSERT_TRUE(quiet());

    uint64_t shown = window->framesShown();
    picture->startAnimating();
    // At least four, since one turn of the loop may show more than the frame being waited for.
    EXPECT_TRUE(settle([&] { return window->framesShown() >= shown + 4; }))
        << "the animation's frames were not drawn as they fell due";
    picture->stopAnimating();
    EXPECT_TRUE(quiet());
    uint64_t drawn = window->framesDrawn();
    // Well past the frames a running animation would ask for, on a clock the test moves.
    RunLoop::main().useManualClock();
    // One second holds ten cycles of 0.1 s, so a timer left behind by the animation would fall due
    // in it.
    RunLoop::main().advance(1);
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(window->framesDrawn(), drawn) << "a stopped animation still draws";
}

TEST_F(DesktopWindowTest, AnIdleWindowDrawsNothingAndClosingAsksToEnd) {
    ASSERT_TRUE(quiet());
    uint64_t drawn = window->framesDrawn();
    for (int i = 0; i < 5; ++i)
        RunLoop::main().runOnce(0);
    EXPECT_EQ(window->framesDrawn(), drawn);

    // A change is drawn and shown once.
    uint64_t shown = window->framesShown();
    RunLoop::main().post([&] { form->nextB->setBackgroundColor(UIColor::redColor()); });
    // Counts frames that reached the screen, while the idle check above counts frames drawn.
    ASSERT_TRUE(settle([&] { return window->framesShown() == shown + 1; }));

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    SDL_PushEvent(&close);
    window->pumpEvents();
    // The handler set in SetUp only counts. The window itself stays until TearDown resets it.
    EXPECT_TRUE(settle([&] { return closes == 1; }));
}

} // namespace
